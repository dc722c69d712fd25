#include "ui/message_box.h"

#include <vector>

#include "dateengine/errors.h"
#include "platform/text.h"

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
            if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') {
                ++i;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// Disables every enabled, visible top-level window of the calling thread
// for its lifetime (the box itself does not exist yet), and enables them
// again afterwards: a message box is modal to the whole program, not only
// to its owner.
class DisabledProgramWindows {
public:
    DisabledProgramWindows() {
        EnumThreadWindows(GetCurrentThreadId(), &Collect, reinterpret_cast<LPARAM>(&windows_));
        for (const HWND w : windows_) {
            EnableWindow(w, FALSE);
        }
    }
    ~DisabledProgramWindows() {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
            if (IsWindow(*it)) {
                EnableWindow(*it, TRUE);
            }
        }
    }
    DisabledProgramWindows(const DisabledProgramWindows&) = delete;
    DisabledProgramWindows& operator=(const DisabledProgramWindows&) = delete;

private:
    static BOOL CALLBACK Collect(HWND hwnd, LPARAM list) {
        if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        }
        return TRUE;
    }
    std::vector<HWND> windows_;
};

}  // namespace

void SetApplicationWindow(HWND hwnd) {
    g_application_window = hwnd;
}

HWND ApplicationWindow() {
    return g_application_window;
}

void ShowMessageBox(const std::string& title, const std::string& text, MessageKind kind) {
    const HWND active = GetActiveWindow();
    const HWND focus = GetFocus();
    {
        const DisabledProgramWindows disabled;
        MessageBoxW(g_application_window, WithLineBreaks(platform::Widen(text)).c_str(), platform::Widen(title).c_str(),
                    MB_OK | MB_APPLMODAL | static_cast<UINT>(kind));
    }
    if (active != nullptr && IsWindow(active) && IsWindowVisible(active)) {
        SetActiveWindow(active);
    }
    if (focus != nullptr && IsWindow(focus) && IsWindowVisible(focus)) {
        SetFocus(focus);
    }
}

std::string ApplicationTitle() {
    if (g_application_window != nullptr) {
        const int length = GetWindowTextLengthW(g_application_window);
        std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
        title.resize(static_cast<std::size_t>(GetWindowTextW(g_application_window, title.data(), length + 1)));
        return platform::Narrow(title);
    }
    // No application window: the program's file name without its extension.
    wchar_t path[MAX_PATH] = {};
    std::wstring name(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    name = name.substr(name.find_last_of(L"\\/") + 1);
    return platform::Narrow(name.substr(0, name.find_last_of(L'.')));
}

void ShowException(const std::exception& e) {
    ShowMessageBox(ApplicationTitle(), ErrorBoxText(e.what()), MessageKind::Error);
}

}  // namespace orv::ui
