// orvprobe: a small console tool with which scripts wait for, read and close
// windows under Wine.
//   orvprobe wait  <class> <title> [timeout-ms]   exit 0 once the window is visible
//   orvprobe text  <class> <title>                prints the window's text (UTF-8)
//   orvprobe rect  <class> <title>                prints its screen rectangle: left top right bottom
//   orvprobe close <class> <title>                posts WM_CLOSE
//   orvprobe child <class> <title> <child-class> <n> text|rect|focus
//                                                 the same for its n-th child (from 0) of a class
// A title of "-" matches any title.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/text.h"

namespace {

// A class written "#32770" names a system class by its atom.
const wchar_t* ClassArgument(const wchar_t* cls) {
    if (cls[0] == L'#') {
        return MAKEINTATOM(static_cast<WORD>(_wtoi(cls + 1)));
    }
    return cls;
}

HWND Find(const wchar_t* cls, const wchar_t* title) {
    return FindWindowW(ClassArgument(cls), std::wstring(title) == L"-" ? nullptr : title);
}

int Usage() {
    std::fputs("usage: orvprobe wait|text|rect|close <class> <title> [timeout-ms]\n"
               "       orvprobe child <class> <title> <child-class> <n> text|rect|focus\n",
               stderr);
    return 2;
}

int NotFound() {
    std::fputs("orvprobe: window not found\n", stderr);
    return 1;
}

int Report(HWND hwnd, const std::wstring& what) {
    if (what == L"text") {
        const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        const auto n = SendMessageW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(n));
        std::printf("%s\n", orv::platform::Narrow(text).c_str());
        return 0;
    }
    if (what == L"rect") {
        RECT r;
        GetWindowRect(hwnd, &r);
        std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
        return 0;
    }
    if (what == L"close") {
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return Usage();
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
                return NotFound();
            }
            Sleep(50);
        }
    }
    const HWND hwnd = Find(argv[2], argv[3]);
    if (hwnd == nullptr) {
        return NotFound();
    }
    if (verb == L"child") {
        if (argc < 7) {
            return Usage();
        }
        HWND child = nullptr;
        for (int n = _wtoi(argv[5]); n >= 0; --n) {
            child = FindWindowExW(hwnd, child, ClassArgument(argv[4]), nullptr);
            if (child == nullptr) {
                return NotFound();
            }
        }
        const std::wstring what = argv[6];
        if (what == L"focus") {
            // Focus belongs to the thread that owns the window.
            const DWORD thread = GetWindowThreadProcessId(child, nullptr);
            AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
            SetForegroundWindow(hwnd);
            SetFocus(child);
            AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
            return 0;
        }
        return Report(child, what);
    }
    return Report(hwnd, verb);
}
