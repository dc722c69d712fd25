// The Notes window on a notes file of 10,000 notes, under Wine: the time from
// the menu command to the window shown with its list filled and painted,
// against the bare list controls filled with the same 10,000 strings:
//   notes window    "&Заметки..." sent to the main window, the window opens
//                   (made on the first run, shown again later), reads the
//                   file, fills its list and paints; then it is closed
//   system listbox  a LISTBOX (sorted, with strings) in a plain window:
//                   redraw off, 10,000 LB_ADDSTRING, redraw on, painted
//   TsListBox       our list control: SetItems of the 10,000 strings, painted
// Alternating, in one run; the medians and the ratios are printed.
//   notes_window_bench [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/orvanta_app.h"
#include "notes/cp1251.h"
#include "notes/notes_files.h"
#include "platform/text.h"
#include "ui/list_box.h"

namespace {

using namespace orv;

constexpr int kNotes = 10000;

// Returns milliseconds on the performance counter, so only differences between two calls mean
// anything. The counter frequency is queried once, on the first call. For example, at 10,000,000
// ticks a second, 25,000,000 ticks give 2,500 ms.
double Now() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Handles every queued message and returns as soon as the queue is empty, without waiting. Windows
// just made, shown or closed get their pending messages handled here, so that work doesn't fall
// into the next timed span.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Sorts a copy, so the caller's order stays as recorded. For an even count it takes the upper
// middle: of 4 sorted values it returns the third. An empty vector gives 0, which the ratio
// printouts guard against.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Consecutive days from 01.01.2000, in file order, and the file's bytes.
struct NotesFile {
    std::vector<std::string> dates;
    std::string bytes;

    // Each date is formatted dd.mm.yyyy as a section name, with CRLF line ends and CP1251 text as
    // in the notes store. All dates differ, so even the sorted LISTBOX must end with kNotes items.
    NotesFile() {
        int day = 1, month = 1, year = 2000;
        const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        char date[16];
        for (int i = 0; i < kNotes; ++i) {
            std::snprintf(date, sizeof date, "%02d.%02d.%04d", day, month, year);
            dates.emplace_back(date);
            bytes += "[" + dates.back() + "]\r\nText=" + *Utf8ToCp1251("Заметка номер " + std::to_string(i)) + "\r\n";
            const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            // February is listed with 29 days and loses one in a non-leap year. On 28.02.2001, day
            // becomes 29, which is more than 29 - 1, so the date rolls to 01.03.2001. In 2000, a
            // leap year since it divides by 400, 29.02 is kept.
            if (++day > month_days[month - 1] - (month == 2 && !leap ? 1 : 0)) {
                day = 1;
                if (++month > 12) {
                    month = 1;
                    ++year;
                }
            }
        }
    }
};

// Only default handling; this window just hosts the bare lists.
LRESULT CALLBACK PlainWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// A plain top-level window of the Notes window's list size, for the bare
// lists.
HWND PlainWindow() {
    WNDCLASSW cls{};
    cls.lpfnWndProc = PlainWindowProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"NotesWindowBenchHost";
    cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassW(&cls);
    // The window is visible, and it is pumped before returning so its first paint is done before
    // any timing starts.
    const HWND hwnd = CreateWindowExW(0, cls.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 300,
                                      400, nullptr, nullptr, cls.hInstance, nullptr);
    Pump();
    return hwnd;
}

double FillSystemListBox(HWND parent, const std::vector<std::wstring>& items) {
    // The list is made and painted empty before the clock starts, so its creation isn't timed.
    // LBS_SORT makes each LB_ADDSTRING insert at its sorted place.
    const HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_SORT | LBS_HASSTRINGS | LBS_NOTIFY, 8,
                                      8, 130, 300, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    UpdateWindow(list);
    const double start = Now();
    // Redraw is off while adding, so there is no repaint per string. Then it is switched back on,
    // invalidated and updated, so the one full paint happens synchronously inside the timed span.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (const std::wstring& item : items) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    const double took = Now() - start;
    // The count is checked after the clock stops. A wrong count ends the process with exit code 1.
    if (SendMessageW(list, LB_GETCOUNT, 0, 0) != kNotes) {
        std::fprintf(stderr, "the system list holds the wrong number of items\n");
        std::exit(1);
    }
    // Destroyed so every run fills a new, empty control.
    DestroyWindow(list);
    return took;
}

double FillOurListBox(HWND parent, const std::vector<std::string>& items) {
    ui::TsListBox::Args args;
    args.parent = parent;
    args.x = 150;
    args.y = 8;
    args.width = 130;
    args.height = 300;
    // Placed at x 150, beside the system list at x 8. The object lives only for this call, so each
    // run fills a fresh control.
    ui::TsListBox list(args);
    UpdateWindow(list.Handle());
    const double start = Now();
    list.SetItems(items);
    UpdateWindow(list.Handle());
    const double took = Now() - start;
    if (list.Count() != kNotes) {
        std::fprintf(stderr, "TsListBox holds the wrong number of items\n");
        std::exit(1);
    }
    return took;
}

double OpenNotesWindow(OrvantaApp& program) {
    const double start = Now();
    // SendMessageW returns once the main window has handled the command, so by then the Notes
    // window must be visible. The span also covers reading the file and filling the list.
    SendMessageW(program.Main().Handle(), WM_COMMAND, MAKEWPARAM(kCmdNotes, 0), 0);
    TPrazDay* notes = program.Notes();
    if (notes == nullptr || !IsWindowVisible(notes->Handle())) {
        std::fprintf(stderr, "the Notes window did not open\n");
        std::exit(1);
    }
    // Forces the window's and the list's pending paints to finish before the clock stops.
    UpdateWindow(notes->Handle());
    UpdateWindow(notes->sListBox1->Handle());
    const double took = Now() - start;
    if (notes->sListBox1->Count() != kNotes) {
        std::fprintf(stderr, "the Notes window lists %d notes\n", notes->sListBox1->Count());
        std::exit(1);
    }
    // Closed and pumped so the closing is finished before the next measurement.
    SendMessageW(notes->Handle(), WM_CLOSE, 0, 0);
    Pump();
    return took;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The optional first argument is the run count, at least 1; a non-number reads as 0 and
    // becomes 1.
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 15;

    const NotesFile file;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Named by process id, so two runs at once use separate folders.
    const std::filesystem::path folder = std::filesystem::path(temp) / ("orvanta-notes-window-bench-" +
                                                                        std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    const FilePath notes_path = (folder / "main.ini").wstring();
    if (!SystemNotesFiles().Replace(notes_path, file.bytes)) {
        std::fprintf(stderr, "cannot write the notes file\n");
        return 1;
    }
    std::vector<std::wstring> wide;
    for (const std::string& date : file.dates) wide.push_back(platform::Widen(date));

    double first_open = 0;
    std::vector<double> notes_window, system_list, our_list;
    {
        platform::DataFolder data;
        // Both folders point at the temp folder. The count check in OpenNotesWindow then confirms
        // the window listed this file's 10,000 notes.
        data.folder = data.program_folder = folder.wstring() + L"\\";
        OrvantaApp program(data);
        program.Show(SW_SHOWNORMAL);
        Pump();
        const HWND host = PlainWindow();
        // The first opening makes the window, so it is timed apart from the median. After it, the
        // three measurements alternate, so any drift during the run touches each of them alike.
        first_open = OpenNotesWindow(program);
        for (int i = 0; i < runs; ++i) {
            notes_window.push_back(OpenNotesWindow(program));
            system_list.push_back(FillSystemListBox(host, wide));
            our_list.push_back(FillOurListBox(host, file.dates));
            Pump();
        }
        DestroyWindow(host);
    }
    std::error_code error;
    // The error_code overload doesn't throw if removal fails.
    std::filesystem::remove_all(folder, error);

    const double n = Median(notes_window), s = Median(system_list), o = Median(our_list);
    std::printf("On a notes file of %d notes (%zu bytes), medians of %d runs:\n", kNotes, file.bytes.size(), runs);
    std::printf("  Notes window opened, list filled and painted  %8.1f ms  (first opening, window made: %.1f ms)\n", n,
                first_open);
    std::printf("  system LISTBOX, 10,000 LB_ADDSTRING, painted  %8.1f ms\n", s);
    std::printf("  TsListBox, SetItems of 10,000, painted        %8.1f ms\n", o);
    std::printf("  Notes window / system LISTBOX                 %8.2f\n", s > 0 ? n / s : 0);
    std::printf("  Notes window / TsListBox                      %8.2f\n", o > 0 ? n / o : 0);
    return 0;
}
