// Message boxes of the program.
#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace orv::ui {

enum class MessageKind : UINT {
    Warning = MB_ICONWARNING,
    Error = MB_ICONERROR,
    Information = MB_ICONINFORMATION,
    Confirmation = MB_ICONQUESTION,
};

// The window that carries the program's taskbar button: owner of every
// message box. Set once at start-up.
void SetApplicationWindow(HWND hwnd);
HWND ApplicationWindow();

// A system message box with one OK button, modal to the whole program: every
// window of the program is disabled while it is open; afterwards the window
// that was active is active again and the keyboard focus returns where it
// was. A carriage return in the text starts a new line.
void ShowMessageBox(const std::string& title, const std::string& text, MessageKind kind);

// A question with the buttons Yes and No, modal to the whole program as
// ShowMessageBox; No is the default button (Enter keeps what is). True for
// Yes.
bool AskYesNo(const std::string& title, const std::string& text);

// The application title: the text of the application window.
std::string ApplicationTitle();

// The program's default handler for an exception that ends an event
// handler: its message in an error box titled with the application title.
void ShowException(const std::exception& e);

}  // namespace orv::ui
