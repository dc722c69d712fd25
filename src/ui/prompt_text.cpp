/*
 * Builds an in-memory dialog template with a prompt, a one-line edit field and OK/Cancel, and runs
 * it inside a ProgramModalScope. PromptState carries the texts in through WM_INITDIALOG's lparam
 * and DWLP_USER, and carries the typed text back out on OK. The template's item places are
 * placeholders: WM_INITDIALOG sets the texts, then Layout measures the wrapped prompt, moves every
 * control and sizes and centres the dialog.
 */
#include "ui/prompt_text.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/text.h"
#include "ui/control_paint.h"
#include "ui/font_cache.h"
#include "ui/message_box.h"
#include "ui/program_modal.h"

namespace orv::ui {
namespace {

namespace L = prompt_layout;

// An in-memory dialog template: DLGTEMPLATE and its DLGITEMTEMPLATEs as
// WORDs, each item on a DWORD boundary.
class DialogTemplate {
public:
    // DLGTEMPLATE header in order: style, extended style, item count, position, size, empty menu,
    // class and title, then the point size and face that DS_SETFONT requires.
    DialogTemplate(DWORD style, int cx, int cy, const wchar_t* font_face, WORD point_size) {
        AddDword(style | DS_SETFONT);
        AddDword(0);   // extended style
        // An index rather than a pointer, because the vector may reallocate before AddItem bumps
        // the count.
        count_at_ = words_.size();
        AddWord(0);    // items, counted as they are added
        AddWord(0);    // x, y: the dialog is placed when it opens
        AddWord(0);
        AddWord(static_cast<WORD>(cx));
        AddWord(static_cast<WORD>(cy));
        AddWord(0);    // no menu
        AddWord(0);    // the standard dialog class
        AddWord(0);    // no title here: set when the dialog opens
        AddWord(point_size);
        AddString(font_face);
    }

    // atom: 0x0080 button, 0x0081 edit, 0x0082 static.
    void AddItem(WORD atom, DWORD style, int id, int x, int y, int cx, int cy) {
        // Each item must start on a DWORD boundary; everything is whole WORDs, so one padding WORD
        // after an odd count restores it.
        if (words_.size() % 2 != 0) {
            AddWord(0);
        }
        AddDword(style | WS_CHILD | WS_VISIBLE);
        AddDword(0);
        AddWord(static_cast<WORD>(x));
        AddWord(static_cast<WORD>(y));
        AddWord(static_cast<WORD>(cx));
        AddWord(static_cast<WORD>(cy));
        AddWord(static_cast<WORD>(id));
        // 0xFFFF followed by an atom names a predefined class by ordinal instead of by a class
        // name string.
        AddWord(0xFFFF);
        AddWord(atom);
        AddWord(0);  // no text here: set when the dialog opens
        AddWord(0);  // no creation data
        ++words_[count_at_];
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void AddWord(WORD w) { words_.push_back(w); }
    void AddDword(DWORD d) {
        AddWord(LOWORD(d));
        AddWord(HIWORD(d));
    }
    void AddString(const wchar_t* s) {
        // A do/while, so the terminating null is written too.
        do {
            AddWord(static_cast<WORD>(*s));
        } while (*s++ != L'\0');
    }

    std::vector<WORD> words_;
    std::size_t count_at_ = 0;
};

// Shared between PromptText and PromptProc: the inputs are set before the dialog opens, and result
// only on OK.
struct PromptState {
    std::wstring caption;
    std::wstring prompt;
    std::wstring default_text;
    std::wstring result;
};

// A rectangle of dialog units in the dialog's pixels.
RECT DialogRect(HWND dialog, int x, int y, int cx, int cy) {
    RECT r{x, y, x + cx, y + cy};
    // Uses the dialog font's base units, so it works only once the dialog exists.
    MapDialogRect(dialog, &r);
    return r;
}

void Place(HWND dialog, int id, int x, int y, int cx, int cy) {
    const RECT r = DialogRect(dialog, x, y, cx, cy);
    MoveWindow(GetDlgItem(dialog, id), r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

// Lines the prompt takes when wrapped at words into the prompt's width.
int PromptLines(HWND dialog, const std::wstring& prompt) {
    if (prompt.empty()) {
        return 1;
    }
    const RECT width = DialogRect(dialog, 0, 0, L::kTextWidth, L::kLineHeight);
    const MeasuringDc measuring(reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
    // Only the width is given; DT_CALCRECT with DT_WORDBREAK sets bottom to the wrapped height.
    RECT r{0, 0, width.right, 0};
    DrawTextW(measuring.Get(), prompt.c_str(), static_cast<int>(prompt.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    const int line = measuring.RowHeight();
    // Rounds up to whole rows: a wrapped height of 30 pixels with rows of 13 gives 3 lines.
    return std::max(1, static_cast<int>((r.bottom + line - 1) / line));
}

// Lays the dialog out around the prompt's wrapped height and centres it on
// the screen of its owner (the primary one without an owner).
void Layout(HWND dialog, const PromptState& state) {
    // A two-line prompt gives a label 16 high, the edit at 29, the buttons at 56 and a client
    // height of 83 dialog units.
    const int label_height = PromptLines(dialog, state.prompt) * L::kLineHeight;
    const int edit_top = L::kMargin + label_height + L::kEditGap;
    const int buttons_top = edit_top + L::kEditHeight + L::kButtonGap;
    const int client_height = buttons_top + L::kButtonHeight + L::kBottomMargin;
    Place(dialog, L::kPromptId, L::kMargin, L::kMargin, L::kTextWidth, label_height);
    Place(dialog, L::kEditId, L::kMargin, edit_top, L::kTextWidth, L::kEditHeight);
    Place(dialog, IDOK, L::kOkLeft, buttons_top, L::kButtonWidth, L::kButtonHeight);
    Place(dialog, IDCANCEL, L::kCancelLeft, buttons_top, L::kButtonWidth, L::kButtonHeight);

    // The client size in pixels grown by the frame of the dialog's own styles, so the client area
    // comes out exactly as laid out.
    RECT frame = DialogRect(dialog, 0, 0, L::kClientWidth, client_height);
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(GetWindow(dialog, GW_OWNER), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    SetWindowPos(dialog, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto* state = reinterpret_cast<PromptState*>(lparam);
        // Kept in the dialog so that WM_COMMAND can reach the state later.
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        SetWindowTextW(dialog, state->caption.c_str());
        SetDlgItemTextW(dialog, L::kPromptId, state->prompt.c_str());
        SetDlgItemTextW(dialog, IDOK, L"OK");
        SetDlgItemTextW(dialog, IDCANCEL, L"Cancel");
        const HWND edit = GetDlgItem(dialog, L::kEditId);
        SendMessageW(edit, EM_LIMITTEXT, L::kMaxLength, 0);
        SetWindowTextW(edit, state->default_text.c_str());
        Layout(dialog, *state);
        SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, 0, -1);
        // FALSE keeps the dialog manager from setting its own default focus over the SetFocus
        // above.
        return FALSE;  // the focus is set
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK: {
            auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(dialog, DWLP_USER));
            state->result = paint::CaptionOf(GetDlgItem(dialog, L::kEditId));
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:  // Cancel, Esc, the close button
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

}  // namespace

// The texts are widened for the dialog and the result narrowed back; when not accepted, the
// caller's default_text is returned unconverted.
PromptResult PromptText(const std::string& caption, const std::string& prompt, const std::string& default_text) {
    PromptState state{platform::Widen(caption), platform::Widen(prompt), platform::Widen(default_text), {}};
    // Placeholder places: WM_INITDIALOG lays the controls out around the
    // prompt's wrapped height.
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, L::kClientWidth, 60, L"MS Sans Serif", 8);
    dialog.AddItem(0x0082, SS_LEFT | SS_NOPREFIX, L::kPromptId, L::kMargin, L::kMargin, L::kTextWidth, L::kLineHeight);
    // OK starts a group that Cancel joins, so the arrow keys move between the two buttons.
    dialog.AddItem(0x0081, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, L::kEditId, L::kMargin, 21,
                   L::kTextWidth, L::kEditHeight);
    dialog.AddItem(0x0080, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, L::kOkLeft, 40, L::kButtonWidth,
                   L::kButtonHeight);
    dialog.AddItem(0x0080, BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, L::kCancelLeft, 40, L::kButtonWidth,
                   L::kButtonHeight);
    INT_PTR answer = IDCANCEL;
    {
        // Made before the dialog exists, so the dialog is not among the windows it disables; its
        // end at the brace restores them before the result is built.
        const ProgramModalScope modal;
        answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), ApplicationWindow(), &PromptProc,
                                         reinterpret_cast<LPARAM>(&state));
    }
    // Anything but IDOK, including the -1 of a dialog that failed to open, counts as not accepted.
    if (answer != IDOK) {
        return {false, default_text};
    }
    return {true, platform::Narrow(state.result)};
}

}  // namespace orv::ui
