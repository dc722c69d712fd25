#include "ui/message_box.h"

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
    MessageBoxW(g_application_window, WithLineBreaks(Widen(text)).c_str(), Widen(title).c_str(),
                MB_OK | MB_TASKMODAL | static_cast<UINT>(kind));
    if (active != nullptr && IsWindow(active) && IsWindowVisible(active)) {
        SetActiveWindow(active);
    }
    if (focus != nullptr && IsWindow(focus) && IsWindowVisible(focus)) {
        SetFocus(focus);
    }
}

void ShowException(const std::exception& e) {
    ShowMessageBox("Orvanta", ErrorBoxText(e.what()), MessageKind::Error);
}

}  // namespace orv::ui
