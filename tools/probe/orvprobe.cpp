// orvprobe: a small console tool with which scripts wait for, read and close
// windows under Wine.
//   orvprobe wait  <class> <title> [timeout-ms]   exit 0 once the window is visible
//   orvprobe text  <class> <title>                prints the window's text (UTF-8)
//   orvprobe rect  <class> <title>                prints its screen rectangle: left top right bottom
//   orvprobe close <class> <title>                posts WM_CLOSE
//   orvprobe minimize <class> <title>             posts the minimise command (WM_SYSCOMMAND SC_MINIMIZE)
//   orvprobe child <class> <title> <child-class> <n> [<child-class> <n> ...] text|rect|focus
//                                                 the same for its n-th child (from 0) of a class,
//                                                 and further down for each class and number
//   orvprobe child ... TsMonthCalendar <n> day <d>
//                                                 screen point "x y" of the centre of day d of
//                                                 the month a calendar shows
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
    std::fputs("usage: orvprobe wait|text|rect|close|minimize <class> <title> [timeout-ms]\n"
               "       orvprobe child <class> <title> <child-class> <n> [<child-class> <n> ...] text|rect|focus\n"
               "       orvprobe child <class> <title> ... TsMonthCalendar <n> day <d>\n",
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
    if (what == L"minimize") {
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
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
        // Pairs of class and number down to the window, then what to do.
        HWND child = hwnd;
        int i = 4;
        for (; i + 1 < argc; i += 2) {
            const std::wstring word = argv[i];
            if (word == L"text" || word == L"rect" || word == L"focus" || word == L"day" || word == L"close") {
                break;
            }
            HWND found = nullptr;
            for (int n = _wtoi(argv[i + 1]); n >= 0; --n) {
                found = FindWindowExW(child, found, ClassArgument(argv[i]), nullptr);
                if (found == nullptr) {
                    return NotFound();
                }
            }
            child = found;
        }
        if (child == hwnd || i >= argc) {
            return Usage();
        }
        const std::wstring what = argv[i];
        if (what == L"focus") {
            // Focus belongs to the thread that owns the window.
            const DWORD thread = GetWindowThreadProcessId(child, nullptr);
            AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
            SetForegroundWindow(hwnd);
            SetFocus(child);
            AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
            return 0;
        }
        if (what == L"day") {
            if (i + 1 >= argc) {
                return Usage();
            }
            const UINT message = RegisterWindowMessageW(L"TsMonthCalendar.DayCentre");
            const LRESULT answer = SendMessageW(child, message, static_cast<WPARAM>(_wtoi(argv[i + 1])), 0);
            if (answer == -1 || answer == 0) {
                return NotFound();
            }
            POINT p{static_cast<short>(LOWORD(answer)), static_cast<short>(HIWORD(answer))};
            ClientToScreen(child, &p);
            std::printf("%ld %ld\n", p.x, p.y);
            return 0;
        }
        return Report(child, what);
    }
    return Report(hwnd, verb);
}
