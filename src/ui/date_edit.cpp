/*
 * An owner-drawn date field: a window of its own class whose text lives only in editor_, a field
 * editor built from the locale's short-date field order and separator. Keys, mouse and clipboard
 * input become editor_ calls, and each is followed by Changed, which repaints, moves the caret and
 * fires OnChange when the text differs. Date and SetDate convert between that text and TDateTime.
 * Alt+Down opens a TsPopupCalendar whose OnDone posts a private message so it is destroyed later.
 * LayoutText fills char_x_ with character boundaries, which painting, caret placement and mouse
 * hit testing all read.
 */
#include "ui/date_edit.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "dateengine/clock.h"
#include "dateengine/locale_settings.h"
#include "ui/control_paint.h"
#include "ui/font_cache.h"
#include "ui/popup_calendar.h"
#include "platform/text.h"

namespace orv::ui {
namespace {

constexpr wchar_t kClassName[] = L"TsDateEdit";
// Posted to itself once the drop-down is done, to destroy it outside its
// own message handling.
constexpr UINT kDestroyPopupMessage = WM_APP + 0x41;

// Only the first code point of the locale's separator is used, since the editor takes a single
// separator character.
char32_t FieldSeparator() { return DecodeUtf8(DateFieldSeparator()).front(); }

// The high bit of GetKeyState is set while the key is down as of the message being handled.
bool ModifierDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

std::wstring WideOf(const std::u32string& text) {
    return platform::Widen(EncodeUtf8(text));
}

}  // namespace

// The font is taken from the parent's DPI because the window does not exist yet; FitWidth and the
// initial text come after CreateOf because they need the handle.
TsDateEdit::TsDateEdit(const Args& args)
    : args_(args), editor_(DateFieldOrderOf(LocaleDateSettings.ShortDatePattern), FieldSeparator()) {
    RegisterClassOnce({.name = kClassName, .style = CS_DBLCLKS, .cursor = IDC_IBEAM});
    font_ = ControlFont(WindowDpi(args.parent));
    // The field answers WM_GETTEXT itself; the window keeps no text.
    WindowArgs window = ChildArgs(args, WS_VISIBLE | WS_TABSTOP);
    window.caption.clear();
    CreateOf(kClassName, window);
    FitWidth();
    if (!args.caption.empty()) {
        SetText(args.caption);
    } else if (args_.default_today) {
        SetDate(0);  // the text holds no date yet: today
    }
}

// The popup goes first, while this field's window, which the calendar was given as its field,
// still exists.
TsDateEdit::~TsDateEdit() {
    popup_.reset();
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
}

// The text is read in the editor's current field order; args_.default_today is handed on to
// ReadDateField.
TDateTime TsDateEdit::Date() const {
    return ReadDateField(editor_.TextUtf8(), editor_.Order(), args_.default_today);
}

void TsDateEdit::SetDate(TDateTime date) {
    const std::string old_text = editor_.TextUtf8();
    editor_.SetTextUtf8(WriteDateField(date, editor_.Order(), EncodeUtf8(std::u32string(1, editor_.Separator())),
                                       args_.default_today));
    Changed(old_text);
}

std::string TsDateEdit::Text() const { return editor_.TextUtf8(); }

void TsDateEdit::SetText(const std::string& text) {
    const std::string old_text = editor_.TextUtf8();
    editor_.SetTextUtf8(text);
    Changed(old_text);
}

// The date is read before the pattern changes, because the old text only parses in the old order;
// SetDate then rewrites it in the new order and separator.
void TsDateEdit::RenewPattern() {
    const TDateTime date = Date();
    editor_.SetPattern(DateFieldOrderOf(LocaleDateSettings.ShortDatePattern), FieldSeparator());
    FitWidth();
    SetDate(date);
}

std::string TsDateEdit::Pattern() const { return std::string(DateFieldPattern(editor_.Order())); }
std::string TsDateEdit::EditMask() const { return std::string(DateFieldMask(editor_.Order())); }

// Repaints and moves the caret on every call, including selection-only moves; OnChange fires only
// when the text differs from old_text. Passing the current text therefore means "repaint only".
void TsDateEdit::Changed(const std::string& old_text) {
    Invalidate();
    UpdateCaret();
    if (editor_.TextUtf8() != old_text && OnChange) {
        OnChange();
    }
}

// changed is the editor's answer to the edit; a rejected key or paste beeps, and the field is
// refreshed either way.
void TsDateEdit::Edited(bool changed, const std::string& old_text) {
    if (!changed) {
        MessageBeep(0);
    }
    Changed(old_text);
}

// ---------------------------------------------------------------- keys

void TsDateEdit::OfferEnterToDialog() {
    // Nothing to do when the field is itself the root window.
    const HWND top = GetAncestor(Handle(), GA_ROOT);
    if (top == nullptr || top == Handle()) {
        return;
    }
    const LRESULT id = SendMessageW(top, DM_GETDEFID, 0, 0);
    // DM_GETDEFID reports a default button only when its high word is DC_HASDEFID; the low word is
    // the button's id.
    if (HIWORD(id) != DC_HASDEFID) {
        return;
    }
    const HWND button = GetDlgItem(top, LOWORD(id));
    if (button != nullptr && IsWindowEnabled(button) && IsWindowVisible(button)) {
        SendMessageW(button, BM_CLICK, 0, 0);
    }
}

void TsDateEdit::OnChar(wchar_t key) {
    // The field's own keys, which the window never hears of.
    if (key == L'+' || key == L'-') {
        return;  // numpad + and - act on the key press; the characters are ignored
    }
    if (key == L'T' || key == L't') {
        SetDate(ClockDate());
        editor_.SelectAll();
        // SetDate already fired OnChange; this call passes the current text, so it only repaints
        // the full selection.
        Changed(editor_.TextUtf8());
        return;
    }
    // The handle is saved because the default button's click or OnKeyPress may destroy the window,
    // and IsWindow on the saved handle stops the handling then.
    const HWND self = Handle();
    if (key == L'\r') {
        OfferEnterToDialog();
        if (!IsWindow(self)) {
            return;
        }
    }
    if (OnKeyPress) {
        OnKeyPress(key);
        if (!IsWindow(self)) {
            return;
        }
    }
    HandleKey(key);
}

// Control characters arrive as codes below 32: Enter, Escape, tab and 0 are swallowed silently,
// and unlisted control codes are ignored without a beep. Printable characters go to editor_.Type,
// and a rejection beeps.
void TsDateEdit::HandleKey(wchar_t key) {
    const std::string old_text = editor_.TextUtf8();
    switch (key) {
    case 0:
    case L'\r':  // consumed without a beep
    case 27:
    case L'\t':
        return;
    case 1:  // Ctrl+A
        editor_.SelectAll();
        Changed(old_text);
        return;
    case 3:  // Ctrl+C
        Copy();
        return;
    case 22:  // Ctrl+V
        PasteFromClipboard();
        return;
    case 24:  // Ctrl+X
        Copy();
        if (editor_.HasSelection()) {
            editor_.Delete();
        }
        // Called even when nothing was deleted, so the view stays current after a copy-only cut.
        Changed(old_text);
        return;
    case 8:
        Edited(editor_.Backspace(), old_text);
        return;
    default:
        if (key < 32) {
            return;
        }
        Edited(editor_.Type(static_cast<char32_t>(key)), old_text);
        return;
    }
}

// Navigation keys break out of the switch to reach the final Changed; every other handled key
// returns on its own.
void TsDateEdit::OnKeyDown(WPARAM vk) {
    const bool shift = ModifierDown(VK_SHIFT);
    const bool ctrl = ModifierDown(VK_CONTROL);
    const bool alt = ModifierDown(VK_MENU);
    const std::string old_text = editor_.TextUtf8();
    switch (vk) {
    case VK_ADD:
    case VK_SUBTRACT:
        if (!shift && !ctrl && !alt) {
            // Numpad plus and minus step the date by one and select it all; their WM_CHAR
            // characters are dropped in OnChar.
            SetDate(Date() + (vk == VK_ADD ? 1 : -1));
            editor_.SelectAll();
            Changed(editor_.TextUtf8());
        }
        return;
    case VK_LEFT: editor_.MoveLeft(shift); break;
    case VK_RIGHT: editor_.MoveRight(shift); break;
    case VK_HOME: editor_.MoveHome(shift); break;
    case VK_END: editor_.MoveEnd(shift); break;
    case VK_DELETE:
        if (shift) {
            // Shift+Delete runs the same path as Ctrl+X.
            HandleKey(24);
            return;
        }
        editor_.Delete();
        break;
    case VK_INSERT:
        if (ctrl) {
            Copy();
        } else if (shift) {
            PasteFromClipboard();
        }
        return;
    default:
        return;
    }
    Changed(old_text);
}

// ---------------------------------------------------------------- clipboard

void TsDateEdit::Copy() const {
    // Nothing is copied without a selection, and the clipboard is left untouched then.
    if (!editor_.HasSelection() || !OpenClipboard(Handle())) {
        return;
    }
    const std::wstring text = WideOf(editor_.SelectedText());
    EmptyClipboard();
    // One extra wchar_t holds the terminating NUL that CF_UNICODETEXT requires, copied at the next
    // step.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory != nullptr) {
        auto* target = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(text.c_str(), text.c_str() + text.size() + 1, target);
        GlobalUnlock(memory);
        // On success the clipboard owns the memory; only on failure is it still ours to free.
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}

void TsDateEdit::PasteFromClipboard() {
    if (!OpenClipboard(Handle())) {
        return;
    }
    std::wstring text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            // The text is copied out while locked, so the clipboard can be closed before editing
            // and callbacks run.
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    const std::string old_text = editor_.TextUtf8();
    // Clipboard text goes from UTF-16 to UTF-8 to UTF-32 for editor_.Paste; a refused paste beeps.
    Edited(editor_.Paste(DecodeUtf8(platform::Narrow(text))), old_text);
}

// ---------------------------------------------------------------- drop-down

void TsDateEdit::OpenPopup() {
    // At most one drop-down at a time, and none for a disabled field.
    if (popup_ != nullptr || !IsWindowEnabled(Handle())) {
        return;
    }
    TsPopupCalendar::Args p;
    p.field = Handle();
    p.date = Date();
    p.show_today_btn = args_.show_today_btn;
    p.weekends = args_.weekends;
    p.weekend_color = args_.weekend_color;
    p.start_of_week = args_.start_of_week;
    p.width = args_.popup_width;
    popup_ = std::make_unique<TsPopupCalendar>(p);
    // The callback captures this; popup_ is owned by the field and reset before it in the
    // destructor.
    popup_->OnDone = [this](bool accepted, TDateTime date, bool refocus) { ClosePopup(accepted, date, refocus); };
}

// Runs inside the calendar's own handling, so the popup is not destroyed here but through the
// posted kDestroyPopupMessage.
void TsDateEdit::ClosePopup(bool accept, TDateTime date, bool refocus) {
    if (accept) {
        SetDate(date);
    }
    if (accept || refocus) {
        SetFocus(Handle());
    }
    PostMessageW(Handle(), kDestroyPopupMessage, 0, 0);
}

// ---------------------------------------------------------------- drawing

void TsDateEdit::FitWidth() {
    const int dpi = Dpi();
    const MeasuringDc dc(font_);
    // The text is always the whole mask: eight digits and two separators,
    // each digit as wide as the widest one.
    int digit = 0;
    for (wchar_t c = L'0'; c <= L'9'; ++c) {
        SIZE size{};
        GetTextExtentPoint32W(dc.Get(), &c, 1, &size);
        digit = std::max<int>(digit, size.cx);
    }
    const std::wstring separator = WideOf(std::u32string(1, editor_.Separator()));
    SIZE separator_size{};
    GetTextExtentPoint32W(dc.Get(), separator.c_str(), static_cast<int>(separator.size()), &separator_size);
    // The text's left margin (where it is drawn from), as much room on the
    // right, and the frame's pixel.
    const int need = 2 * Scale(2, dpi) + 8 * digit + 2 * separator_size.cx + 1;
    const int width = std::max(Scale(args_.width, dpi), need);
    RECT place{};
    GetWindowRect(Handle(), &place);
    if (place.right - place.left != width) {
        // Only the width changes; position and height stay.
        SetWindowPos(Handle(), nullptr, 0, 0, width, place.bottom - place.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TsDateEdit::DpiChanged() {
    font_ = ControlFont(Dpi());
    FitWidth();
    if (focused_) {
        // The caret at the new size.
        DestroyCaret();
        // A caret's size is fixed when it is created, so it is rebuilt at the new DPI.
        CreateCaret(Handle(), nullptr, Scale(1, Dpi()), Scale(13, Dpi()));
        UpdateCaret();
        ShowCaret(Handle());
    }
    Invalidate();
}

void TsDateEdit::LayoutText(HDC dc) const {
    const std::wstring text = WideOf(editor_.Text());
    INT extents[kDateFieldLength + 8] = {};
    SIZE size{};
    const HGDIOBJ old_font = SelectObject(dc, font_);
    // extents[i] is the width of the first i+1 characters.
    GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, extents, &size);
    SelectObject(dc, old_font);
    const int left = Scale(2, Dpi());
    char_x_[0] = left;
    for (int i = 0; i < kDateFieldLength; ++i) {
        // Boundaries past the end of the text all take the full text width, so every caret
        // position up to kDateFieldLength maps to an x. For example, with left 2 and three
        // characters 7, 7 and 4 wide: 2, 9, 16, 20, 20 and so on.
        char_x_[i + 1] = left + (i < static_cast<int>(text.size()) ? extents[i] : size.cx);
    }
}

int TsDateEdit::XOf(int position) const {
    // Lays the text out anew with a measuring DC on each call, since char_x_ may be stale.
    LayoutText(MeasuringDc(font_).Get());
    return char_x_[position];
}

int TsDateEdit::PositionAt(int x) const {
    // Called only to fill char_x_ before the search.
    XOf(0);
    int best = 0;
    for (int i = 1; i <= kDateFieldLength; ++i) {
        // The nearest boundary wins; on a tie the strict comparison keeps the lower position.
        if (std::abs(char_x_[i] - x) < std::abs(char_x_[best] - x)) {
            best = i;
        }
    }
    return best;
}

void TsDateEdit::UpdateCaret() {
    if (!focused_) {
        return;
    }
    RECT client{};
    GetClientRect(Handle(), &client);
    const int height = Scale(13, Dpi());
    // Centred vertically at the same scaled height as the caret created on focus.
    SetCaretPos(XOf(editor_.Caret()), (client.bottom - height) / 2);
}

void TsDateEdit::Paint(HDC dc, const RECT& client) {
    // Black field inside a thin frame: light edge, or the accent when focused.
    FillRect(dc, &client, palette::Brush(palette::kBlack));
    FrameRect(dc, &client, palette::Brush(focused_ ? palette::kAccentHot : palette::kFrameLight));

    LayoutText(dc);
    const std::wstring text = WideOf(editor_.Text());
    const HGDIOBJ old_font = SelectObject(dc, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int top = (client.bottom - tm.tmHeight) / 2;
    SetBkMode(dc, TRANSPARENT);
    const bool enabled = IsWindowEnabled(Handle()) != FALSE;
    SetTextColor(dc, enabled ? palette::kSilver : palette::kTextDim);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    ExtTextOutW(dc, char_x_[0], top, ETO_CLIPPED, &inner, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    if (editor_.HasSelection() && focused_) {
        // The selection is shown only while focused. Filling it and redrawing the text clipped to
        // it in white recolours just the selected characters.
        RECT sel{char_x_[editor_.SelectionStart()], top, char_x_[editor_.SelectionEnd()], top + tm.tmHeight};
        IntersectRect(&sel, &sel, &inner);
        FillRect(dc, &sel, palette::Brush(palette::kAccent));
        SetTextColor(dc, palette::kWhite);
        ExtTextOutW(dc, char_x_[0], top, ETO_CLIPPED, &sel, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
    SelectObject(dc, old_font);
}

// ---------------------------------------------------------------- messages

LRESULT TsDateEdit::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE: {
        // Enter is claimed so the dialog manager does not press the default button itself; the
        // field does it through OfferEnterToDialog when the '\r' character arrives.
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (const auto* msg = reinterpret_cast<const MSG*>(lparam)) {
            if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_RETURN) {
                code |= DLGC_WANTMESSAGE;
            }
        }
        return code;
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(WideOf(editor_.Text()).size());
    case WM_GETTEXT: {
        if (wparam == 0 || lparam == 0) {
            return 0;
        }
        const std::wstring text = WideOf(editor_.Text());
        // The text is cut to leave room for the NUL. For example, wparam 5 and ten characters copy
        // four, put the NUL at index 4 and return 4, a count without the NUL.
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(wparam) - 1);
        auto* target = reinterpret_cast<wchar_t*>(lparam);
        std::copy(text.c_str(), text.c_str() + n, target);
        target[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETTEXT:
        // A null lparam clears the field.
        SetText(lparam != 0 ? platform::Narrow(reinterpret_cast<const wchar_t*>(lparam)) : std::string());
        return TRUE;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(wparam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(wparam);
        return 0;
    case WM_SYSKEYDOWN:
        // Bit 29 of lparam is set when Alt is held, so only Alt+Down opens the calendar; other
        // system keys get default handling.
        if (wparam == VK_DOWN && (lparam & (1 << 29)) != 0) {
            OpenPopup();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        focused_ = true;
        // The caret exists only while focused and is destroyed when focus leaves.
        CreateCaret(Handle(), nullptr, Scale(1, Dpi()), Scale(13, Dpi()));
        UpdateCaret();
        ShowCaret(Handle());
        Invalidate();
        return 0;
    case WM_KILLFOCUS:
        focused_ = false;
        DestroyCaret();
        Invalidate();
        return 0;
    case WM_LBUTTONDOWN:
        if (GetFocus() != Handle()) {
            SetFocus(Handle());
        }
        // The x coordinate is read as a signed short, so positions left of the window stay
        // negative during capture; Shift extends the selection.
        editor_.SetCaret(PositionAt(static_cast<short>(LOWORD(lparam))), (wparam & MK_SHIFT) != 0);
        mouse_selecting_ = true;
        SetCapture(Handle());
        Changed(editor_.TextUtf8());
        return 0;
    case WM_MOUSEMOVE:
        if (mouse_selecting_) {
            editor_.SetCaret(PositionAt(static_cast<short>(LOWORD(lparam))), true);
            Changed(editor_.TextUtf8());
        }
        return 0;
    case WM_LBUTTONUP:
        if (mouse_selecting_) {
            mouse_selecting_ = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Capture taken elsewhere ends a drag without a button-up.
        mouse_selecting_ = false;
        return 0;
    case WM_LBUTTONDBLCLK:
        editor_.SelectAll();
        Changed(editor_.TextUtf8());
        return 0;
    case WM_ENABLE:
        Invalidate();
        return 0;
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole client area, so erasing is skipped.
        return 1;
    case WM_PAINT: {
        paint::BufferedPaint p(Handle());
        Paint(p.Dc(), p.Client());
        return 0;
    }
    case kDestroyPopupMessage:
        // The drop-down's destruction, requested in ClosePopup, happens here outside its own
        // handling.
        popup_.reset();
        return 0;
    default:
        break;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv::ui
