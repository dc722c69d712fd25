/*
 * Keeps the owner of the program's message boxes in one file-level handle and shows system boxes
 * owned by it. Each box runs inside a ProgramModalScope, and its text is converted from UTF-8 with
 * every break made CR LF. Until SetApplicationWindow is called, boxes have no owner and
 * ApplicationTitle falls back to the program file's name.
 */
#include "ui/message_box.h"

#include "dateengine/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "ui/program_modal.h"

namespace orv::ui {
namespace {

HWND g_application_window = nullptr;

// Every lone carriage return or line feed becomes CR LF, which the system
// box breaks lines at.
std::wstring WithLineBreaks(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' || c == L'\n') {
            out += L"\r\n";
            // A CR directly followed by LF is one break: "a\r\nb" gives a single CR LF, while
            // "a\n\rb" gives two.
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

void SetApplicationWindow(HWND hwnd) {
    g_application_window = hwnd;
}

HWND ApplicationWindow() {
    return g_application_window;
}

void ShowMessageBox(const std::string& title, const std::string& text, MessageKind kind) {
    const ProgramModalScope modal;
    MessageBoxW(g_application_window, WithLineBreaks(platform::Widen(text)).c_str(), platform::Widen(title).c_str(),
                MB_OK | MB_APPLMODAL | static_cast<UINT>(kind));
}

bool AskYesNo(const std::string& title, const std::string& text) {
    const ProgramModalScope modal;
    return MessageBoxW(g_application_window, WithLineBreaks(platform::Widen(text)).c_str(),
                       platform::Widen(title).c_str(),
                       MB_YESNO | MB_DEFBUTTON2 | MB_APPLMODAL | MB_ICONQUESTION) == IDYES;
}

std::string ApplicationTitle() {
    if (g_application_window != nullptr) {
        const int length = GetWindowTextLengthW(g_application_window);
        std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
        // Cut to the count GetWindowTextW returns, so no null characters are left at the end when
        // the text is shorter than the length read.
        title.resize(static_cast<std::size_t>(GetWindowTextW(g_application_window, title.data(), length + 1)));
        return platform::Narrow(title);
    }
    // No application window: the program's file name without its extension.
    std::wstring name = platform::ProgramFile();
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is
    // kept. A name with no dot is likewise kept whole, since substr(0, npos) takes everything.
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return platform::Narrow(name.substr(0, name.find_last_of(L'.')));
}

void ShowException(const std::exception& e) {
    ShowMessageBox(ApplicationTitle(), ErrorBoxText(e.what()), MessageKind::Error);
}

}  // namespace orv::ui
