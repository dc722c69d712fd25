// orvprobe: a small console tool with which scripts wait for, read and close
// top-level windows under Wine.
//   orvprobe wait  <class> <title> [timeout-ms]   exit 0 once the window is visible
//   orvprobe text  <class> <title>                prints the window's text (UTF-8)
//   orvprobe close <class> <title>                posts WM_CLOSE
// A title of "-" matches any title.
#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/text.h"

namespace {

HWND Find(const wchar_t* cls, const wchar_t* title) {
    return FindWindowW(cls, std::wstring(title) == L"-" ? nullptr : title);
}

int Usage() {
    std::fputs("usage: orvprobe wait|text|close <class> <title> [timeout-ms]\n", stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        return Usage();
    }
    const std::wstring verb = argv[1];
    if (verb == L"wait") {
        const DWORD timeout = argc > 4 ? static_cast<DWORD>(_wtoi(argv[4])) : 30000;
        for (DWORD waited = 0;; waited += 50) {
            const HWND hwnd = Find(argv[2], argv[3]);
            if (hwnd != nullptr && IsWindowVisible(hwnd)) {
                std::printf("%p\n", static_cast<void*>(hwnd));
                return 0;
            }
            if (waited >= timeout) {
                std::fputs("orvprobe: window not found\n", stderr);
                return 1;
            }
            Sleep(50);
        }
    }
    const HWND hwnd = Find(argv[2], argv[3]);
    if (hwnd == nullptr) {
        std::fputs("orvprobe: window not found\n", stderr);
        return 1;
    }
    if (verb == L"text") {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
        std::printf("%s\n", orv::ui::Narrow(text).c_str());
        return 0;
    }
    if (verb == L"close") {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return Usage();
}
