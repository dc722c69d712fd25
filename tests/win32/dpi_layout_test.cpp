// Every window of the program laid out at the DPI of the Wine session it
// runs in (dpi_layout_test.sh runs it in prefixes of 120 and 144 DPI, and
// ctest in the ordinary 96-DPI one): each control inside its parent's client
// area, no two visible siblings overlapping, every caption whole in the font
// it is drawn with. And a form sent WM_DPICHANGED lays itself out as the
// same form made fresh at the new DPI.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "addsub/pr_ot.h"
#include "addsub/pr_ot_texts.h"
#include "app/main_form.h"
#include "app/statistics_box.h"
#include "help/help.h"
#include "notes_window/praz_day.h"
#include "platform/platform.h"
#include "platform/text.h"
#include "support/gui_input.h"
#include "support/loopback_network.h"
#include "support/program_windows.h"
#include "support/stepping_clock.h"
#include "support/temp_folder.h"
#include "tikkron/tikkron_form.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/prompt_text.h"
#include "ui/window.h"

namespace orv {
namespace {

std::wstring ClassOf(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

std::wstring WideText(HWND hwnd) {
    // The buffer gets one slot more than the length for the terminator GetWindowTextW writes, then
    // is cut to the count that call reports, which may be shorter than the length asked first; a
    // window without a caption gives an empty string.
    const int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

std::string Describe(HWND hwnd) {
    // Gives class, control id and caption for fault messages, in the form: Button #1 "OK".
    std::ostringstream out;
    out << platform::Narrow(ClassOf(hwnd)) << " #" << GetDlgCtrlID(hwnd) << " \"" << platform::Narrow(WideText(hwnd))
        << "\"";
    return out.str();
}

std::string Describe(const RECT& r) {
    // Gives the corners as (left,top)-(right,bottom), e.g. (8,12)-(88,35), with right and bottom
    // lying just outside the rectangle.
    std::ostringstream out;
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return out.str();
}

// The window's rectangle in its parent's client area.
RECT PlaceOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // GetWindowRect gives screen coordinates; mapping both corners (the RECT read as two POINTs)
    // into the parent's client coordinates makes the place comparable with the parent's client
    // rectangle, whose corner is (0,0).
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Inside(const RECT& inner, const RECT& outer) {
    // Touching edges count as inside, since right and bottom are exclusive: a control ending
    // exactly at the client area's right edge fits.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> children;
    // Children are walked in z-order; hidden ones are left out, so neither their place nor their
    // overlaps are checked and CollectFaults does not go into them.
    for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c)) {
            children.push_back(c);
        }
    }
    return children;
}

// A frame that holds other controls inside it.
bool IsGroupFrame(HWND hwnd) {
    const std::wstring cls = ClassOf(hwnd);
    // The low four bits of a button's style give its kind, so masking with 0x0F tells a group box
    // from check boxes and push buttons that share the Button class.
    return cls == L"TsGroupBox" || cls == L"TsRadioGroup" ||
           (cls == L"Button" && (GetWindowLongW(hwnd, GWL_STYLE) & 0x0F) == BS_GROUPBOX);
}

// Where two siblings may overlap: a control wholly inside a group frame, and
// the main window's date fields, which lie on their calendars' lowest row by
// the window's design.
bool MayLieOn(HWND inner, HWND outer) {
    // Only a control wholly inside the other may lie on it; a partial overlap stays a fault even
    // with a group frame.
    if (!Inside(PlaceOf(inner), PlaceOf(outer))) {
        return false;
    }
    return IsGroupFrame(outer) || (ClassOf(inner) == L"TsDateEdit" && ClassOf(outer) == L"TsMonthCalendar");
}

struct TextNeed {
    SIZE text{};   // what the caption takes in its font
    SIZE room{};   // what the control gives it
};

HFONT FontOf(HWND hwnd) {
    // WM_GETFONT answers null when the control draws with the system font, so that font is
    // measured instead.
    const auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The caption measured with the control's font, and the room the control
// draws it in; nothing for windows without a caption of their own.
std::optional<TextNeed> MeasureCaption(HWND hwnd) {
    const std::wstring text = WideText(hwnd);
    const std::wstring cls = ClassOf(hwnd);
    // Edit-like controls hold what the user types rather than a caption the layout must fit, so
    // they give nothing.
    if (text.empty() || cls == L"Edit" || cls == L"TsEdit" || cls == L"TsDateEdit" || cls == L"TsMemo") {
        return std::nullopt;
    }
    const bool ours = ui::Window::IsOurs(hwnd);
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const int dpi = ui::WindowDpi(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);

    const HDC dc = GetDC(hwnd);
    const HGDIOBJ old = SelectObject(dc, FontOf(hwnd));
    // Our own windows and statics with SS_NOPREFIX draw an ampersand as a character, so it is
    // measured; other controls take it as a mnemonic marker that takes no width.
    const UINT prefix = ours || (cls == L"Static" && (style & SS_NOPREFIX)) ? DT_NOPREFIX : 0;
    TextNeed need;
    // The room starts as the whole client area; the branches below narrow its width by what each
    // control draws beside its caption.
    need.room = {client.right, client.bottom};
    // With DT_CALCRECT the right edge given is the width DT_WORDBREAK may wrap at; a DT_SINGLELINE
    // measurement widens the rectangle to the text's full width instead.
    RECT r{0, 0, client.right, 0};
    bool wraps = false;
    if (cls == L"Static") {
        const LONG kind = style & SS_TYPEMASK;
        // Static texts of these three kinds break their lines at word ends themselves, so they are
        // measured wrapped within the client width; other kinds stay on one line.
        wraps = kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT;
        if (kind == SS_ICON || kind == SS_BITMAP) {
            // Icon and bitmap statics carry a resource name, not a caption; the font is put back
            // and the DC released before returning.
            SelectObject(dc, old);
            ReleaseDC(hwnd, dc);
            return std::nullopt;
        }
    }
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_EXPANDTABS | prefix | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    need.text = {r.right - r.left, r.bottom - r.top};
    // A label too wide for one line is measured again wrapped; the wrapped size replaces the first
    // only when every line fits the width, so a single word wider than the label still shows as
    // too wide.
    if (cls == L"TsLabel" && need.text.cx > client.right) {
        // A label may break its text at word ends: then the lines must fit
        // its height.
        r = {0, 0, client.right, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | DT_WORDBREAK);
        if (r.right <= client.right) {
            need.text = {r.right - r.left, r.bottom - r.top};
        }
    }
    // The old font goes back into the DC before it is released, so the DC is returned as it was
    // got.
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);

    // The room as each control draws its caption.
    if (cls == L"TsCheckBox" || cls == L"TsRadioButton") {
        need.room.cx = client.right - 1 - ui::Scale(13 + 5, dpi);  // the box and its gap
    } else if (cls == L"TsButton") {
        need.room.cx = client.right - 4;  // inside the bevel
    } else if (IsGroupFrame(hwnd)) {
        need.room.cx = client.right - 2 - ui::Scale(8 + 2, dpi);  // indent and padding, inside the edge
        // The caption sits on the frame's top line, so only its own height is asked of it; the
        // frame's height holds the controls inside.
        need.room.cy = need.text.cy;  // the caption lies over the frame's top line
    } else if (cls == L"Button") {
        const LONG kind = style & 0x0F;
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
            need.room.cx = client.right - 4;
        } else {
            // Check and radio buttons give the system's check mark width and 2 pixels of gap to
            // the box.
            need.room.cx = client.right - GetSystemMetrics(SM_CXMENUCHECK) - 2;
        }
    }
    return need;
}

// Everything wrong with the layout of a top-level window and its controls.
void CollectFaults(HWND parent, std::vector<std::string>& faults) {
    RECT client;
    GetClientRect(parent, &client);
    // Every visible child is checked against its parent's client area and then searched in turn,
    // so each control at any depth is held to its own parent.
    const std::vector<HWND> children = VisibleChildren(parent);
    for (HWND c : children) {
        const RECT place = PlaceOf(c);
        if (!Inside(place, client)) {
            faults.push_back(Describe(c) + " at " + Describe(place) + " leaves " + Describe(parent) + " " +
                             Describe(client));
        }
        if (const auto need = MeasureCaption(c)) {
            // A caption too wide or too high makes one fault, stating both sizes.
            if (need->text.cx > need->room.cx || need->text.cy > need->room.cy) {
                std::ostringstream out;
                out << Describe(c) << ": the text takes " << need->text.cx << "x" << need->text.cy << ", the room is "
                    << need->room.cx << "x" << need->room.cy;
                faults.push_back(out.str());
            }
        }
        CollectFaults(c, faults);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Starting j after i visits each pair of siblings once; MayLieOn is asked both ways
        // because either of the two may be the frame.
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            const RECT a = PlaceOf(children[i]);
            const RECT b = PlaceOf(children[j]);
            RECT both;
            // IntersectRect is false for rectangles that only share an edge, so siblings placed
            // edge to edge are not taken as overlapping.
            if (IntersectRect(&both, &a, &b) && !MayLieOn(children[i], children[j]) &&
                !MayLieOn(children[j], children[i])) {
                faults.push_back(Describe(children[i]) + " " + Describe(a) + " overlaps " + Describe(children[j]) +
                                 " " + Describe(b));
            }
        }
    }
}

std::vector<std::string> LayoutFaults(HWND top) {
    // An empty list means the window passed; the tests compare it with an empty vector so that a
    // failure prints every fault at once.
    std::vector<std::string> faults;
    CollectFaults(top, faults);
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    // One string with a line break after each entry, so EXPECT_EQ shows two snapshots as whole
    // texts side by side.
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\n";
    }
    return out;
}

// How a form lies: its client size, then every control's class, place and
// font, parents before their children.
std::vector<std::string> Snapshot(HWND form) {
    std::vector<std::string> lines;
    RECT client;
    GetClientRect(form, &client);
    // The first line holds the client size and the DPI, so a form whose controls moved right but
    // whose frame kept its old size still differs.
    lines.push_back("client " + Describe(client) + " dpi " + std::to_string(ui::WindowDpi(form)));
    // A std::function lets the lambda call itself; each control is named by its path of classes
    // and sibling indexes, e.g. /TsGroupBox[2]/TsCheckBox[0], so lines of two separately made
    // forms match by place in the tree, not by handle.
    std::function<void(HWND, const std::string&)> visit = [&](HWND parent, const std::string& path) {
        int index = 0;
        // The index counts hidden children too, so names stay the same whatever is shown.
        for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT), ++index) {
            const std::string name = path + "/" + platform::Narrow(ClassOf(c)) + "[" + std::to_string(index) + "]";
            std::string line = name + " " + Describe(PlaceOf(c));
            LOGFONTW lf{};
            // The size check takes the font only when a whole LOGFONTW was read; its height
            // changes with the DPI along with the places.
            if (const auto font = reinterpret_cast<HFONT>(SendMessageW(c, WM_GETFONT, 0, 0));
                font != nullptr && GetObjectW(font, sizeof lf, &lf) == static_cast<int>(sizeof lf)) {
                line += " font " + platform::Narrow(lf.lfFaceName) + " " + std::to_string(lf.lfHeight);
            }
            if (ClassOf(c) == L"TsListBox") {
                // A list box's item height is scaled apart from its place, so it is compared too.
                line += " item " + std::to_string(SendMessageW(c, LB_GETITEMHEIGHT, 0, 0));
            }
            lines.push_back(line);
            visit(c, name);
        }
    };
    visit(form, "");
    return lines;
}

// WM_DPICHANGED as the system sends it when the window moves to a monitor
// of another DPI: the new DPI and the window's rectangle scaled to it.
void SendDpiChanged(HWND form, int dpi) {
    // A window of 400x300 at 96 DPI sent to 144 is offered 600x450 with its top-left corner kept.
    const int old_dpi = ui::WindowDpi(form);
    RECT r;
    GetWindowRect(form, &r);
    RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, dpi, old_dpi),
                   r.top + MulDiv(r.bottom - r.top, dpi, old_dpi)};
    // Both halves of wParam carry the new DPI, for the horizontal and the vertical axis; the
    // pumping lets messages the form posts while relaying itself out be handled before anything is
    // measured.
    SendMessageW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    test::PumpMessages(20);
}

// The DPIs other than the session's to move the forms to.
std::vector<int> OtherDpis() {
    std::vector<int> dpis;
    // The session's own DPI is left out, as moving there changes nothing: in a 120-DPI session
    // this gives 96 and 144.
    for (int dpi : {96, 120, 144}) {
        if (dpi != ui::SystemDpi()) {
            dpis.push_back(dpi);
        }
    }
    return dpis;
}

// Runs check on the first dialog box of this thread that opens while show
// runs, then closes that box.
class DialogInspector {
public:
    // show must run a modal loop; a timer without a window has its callback run from that loop
    // every 50 ms. The check and the flag are static because the callback gets no pointer of its
    // own, so only one Run works at a time.
    static void Run(const std::function<void()>& show, std::function<void(HWND)> check) {
        current_ = std::move(check);
        found_ = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, &Tick);
        show();
        KillTimer(nullptr, timer);
        current_ = nullptr;
        EXPECT_TRUE(found_) << "no dialog box opened";
    }

private:
    static BOOL CALLBACK Visit(HWND hwnd, LPARAM) {
        // Once a box is found, later ticks pass over every window, so the check runs once per Run.
        if (!found_ && ClassOf(hwnd) == L"#32770" && IsWindowVisible(hwnd)) {
            found_ = true;
            current_(hwnd);
            // Cancel and OK are both posted so that the box closes whichever of the two commands
            // it answers.
            PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
            PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        // Only this thread's windows are searched, so boxes of other threads or processes are
        // never taken.
        EnumThreadWindows(GetCurrentThreadId(), &Visit, 0);
    }

    static inline std::function<void(HWND)> current_;
    static inline bool found_ = false;
};

class DpiLayoutTest : public ::testing::Test {
protected:
    DpiLayoutTest() { platform::InstallPlatformSources(); }
};

TEST_F(DpiLayoutTest, TheSessionHasTheDpiTheRunAskedFor) {
    const char* expected = std::getenv("ORV_EXPECT_DPI");
    // Without the variable the ordinary 96 DPI is expected; text that is no number gives 0 from
    // atoi, which no session matches.
    const int dpi = expected != nullptr ? std::atoi(expected) : 96;
    EXPECT_EQ(ui::SystemDpi(), dpi);
    EXPECT_EQ(ui::WindowDpi(GetDesktopWindow()), dpi);
}

// The program's forms, as the program opens them.
enum class FormKind { kMain, kAddSubtract, kNotes };

HWND OpenForm(test::ProgramWindows& program, FormKind kind) {
    // The main window exists as soon as the program is made; the two other forms are opened by
    // their menu commands, and null comes back when a command made no form.
    switch (kind) {
    case FormKind::kMain:
        return program.main->Handle();
    case FormKind::kAddSubtract:
        SendMessageW(program.main->Handle(), WM_COMMAND, kCmdAddSubtract, 0);
        // The pumping lets the form be made and shown before its handle is read.
        test::PumpMessages(50);
        return program.program->AddSubtract() ? program.program->AddSubtract()->Handle() : nullptr;
    case FormKind::kNotes:
        SendMessageW(program.main->Handle(), WM_COMMAND, kCmdNotes, 0);
        test::PumpMessages(50);
        return program.program->Notes() ? program.program->Notes()->Handle() : nullptr;
    }
    return nullptr;
}

const char* NameOf(FormKind kind) {
    switch (kind) {
    case FormKind::kMain:
        return "main window";
    case FormKind::kAddSubtract:
        return "Add/Subtract";
    case FormKind::kNotes:
        return "Notes";
    }
    return "";
}

constexpr FormKind kForms[] = {FormKind::kMain, FormKind::kAddSubtract, FormKind::kNotes};

TEST_F(DpiLayoutTest, TheProgramsFormsFitTheirControlsAndTexts) {
    test::ProgramWindows program;
    for (FormKind kind : kForms) {
        SCOPED_TRACE(NameOf(kind));
        const HWND form = OpenForm(program, kind);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(ui::WindowDpi(form), ui::SystemDpi());
        EXPECT_EQ(LayoutFaults(form), std::vector<std::string>{});
    }
}

BOOL CALLBACK CollectDateField(HWND hwnd, LPARAM list) {
    if (ClassOf(hwnd) == L"TsDateEdit") reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

// Every date field of every form shows a whole date with room to spare on
// both sides, under a Russian and an English short date pattern.
TEST_F(DpiLayoutTest, TheDateFieldsShowTheirWholeDate) {
    wchar_t original[80] = {};
    // The user's short date pattern is kept here and set back at the end, so later tests see the
    // session's own pattern.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original, 80);
    test::ProgramWindows program;
    std::vector<HWND> fields;
    for (FormKind kind : kForms) {
        const HWND form = OpenForm(program, kind);
        ASSERT_NE(form, nullptr);
        std::vector<HWND> all;
        EnumChildWindows(form, &CollectDateField, reinterpret_cast<LPARAM>(&all));
        EXPECT_FALSE(all.empty()) << NameOf(kind);
        fields.insert(fields.end(), all.begin(), all.end());
    }
    for (const wchar_t* pattern : {L"dd.MM.yyyy", L"M/d/yyyy"}) {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern));
        // WM_SETTINGCHANGE with "intl" tells the application's window the regional settings
        // changed, so the fields take up the new pattern before being filled.
        SendMessageW(program.app->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
        test::PumpMessages(50);
        // Each date is given in both orders under each pattern, so every field is measured with
        // whatever text it makes of them.
        for (const wchar_t* date : {L"28.08.2088", L"08/28/2088", L"30.12.2000", L"12/30/2000"}) {
            for (HWND field : fields) {
                SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(date));
                const std::wstring text = WideText(field);
                RECT client;
                GetClientRect(field, &client);
                const HDC dc = GetDC(field);
                const HGDIOBJ old = SelectObject(dc, FontOf(field));
                SIZE size{};
                GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
                SelectObject(dc, old);
                ReleaseDC(field, dc);
                const int margin = ui::Scale(2, ui::WindowDpi(field));
                // A field needs its margin on both sides, the text and one pixel more: with a
                // margin of 2 and a text 70 wide, the client area must be at least 75 wide.
                EXPECT_LE(margin + size.cx + margin + 1, client.right)
                    << Describe(field) << " shows \"" << platform::Narrow(text) << "\" under "
                    << platform::Narrow(pattern);
            }
        }
    }
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, original);
    SendMessageW(program.app->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    test::PumpMessages(50);
    // After the pattern is set back, every form is checked again, so the changes left no fault
    // behind.
    for (FormKind kind : kForms) {
        const HWND form = OpenForm(program, kind);
        EXPECT_EQ(LayoutFaults(form), std::vector<std::string>{}) << NameOf(kind);
    }
}

TEST_F(DpiLayoutTest, AFormMovedToAnotherDpiLiesAsOneMadeThere) {
    for (FormKind kind : kForms) {
        for (int dpi : OtherDpis()) {
            SCOPED_TRACE(testing::Message() << NameOf(kind) << " to " << dpi << " DPI");
            std::vector<std::string> fresh;
            {
                const ui::LayoutDpiScope scope(dpi);
                test::ProgramWindows program;
                const HWND form = OpenForm(program, kind);
                ASSERT_NE(form, nullptr);
                ASSERT_EQ(ui::WindowDpi(form), dpi);
                fresh = Snapshot(form);
                EXPECT_EQ(LayoutFaults(form), std::vector<std::string>{}) << "made at " << dpi;
            }
            test::ProgramWindows program;
            const HWND form = OpenForm(program, kind);
            ASSERT_NE(form, nullptr);
            // Taken before the move so the move back to the session's DPI can be checked: the
            // round trip must leave the form exactly as it was.
            const std::vector<std::string> before = Snapshot(form);
            SendDpiChanged(form, dpi);
            EXPECT_EQ(Joined(Snapshot(form)), Joined(fresh));
            EXPECT_EQ(LayoutFaults(form), std::vector<std::string>{}) << "moved to " << dpi;
            SendDpiChanged(form, ui::SystemDpi());
            EXPECT_EQ(Joined(Snapshot(form)), Joined(before)) << "and back";
        }
    }
}

class TickRandom final : public sntp::RandomSource {
public:
    // Each call gives the next number, so values differ from call to call yet are the same on
    // every run.
    std::uint64_t Next() override { return ++value_; }

private:
    std::uint64_t value_ = 0x7000;
};

// Tikkron's window, with its services kept to this process.
class TikkronWindow {
public:
    TikkronWindow() {
        // The services point at members declared before services_ and form_, so they are made
        // first and outlive the form, as members are destroyed in reverse order.
        services_.network = &network_;
        services_.clock = &clock_;
        services_.random = &random_;
        // The settings file lies in a folder of its own made for this window.
        services_.ini_path = (folder_.path() / "Tikkron.ini").native();
        form_ = std::make_unique<tikkron::TTikkronForm>(services_, tikkron::StartArgs{"pool.ntp.org", false});
        test::PumpMessages(30);
    }
    HWND Handle() const { return form_->Handle(); }

private:
    test::TempFolder folder_;
    test::LoopbackNetwork network_;
    test::SteppingClock clock_{0, 1000000};
    TickRandom random_;
    tikkron::Services services_;
    std::unique_ptr<tikkron::TTikkronForm> form_;
};

TEST_F(DpiLayoutTest, TikkronsWindowFitsAndMovesToAnotherDpi) {
    {
        TikkronWindow window;
        EXPECT_EQ(LayoutFaults(window.Handle()), std::vector<std::string>{});
    }
    for (int dpi : OtherDpis()) {
        SCOPED_TRACE(testing::Message() << "to " << dpi << " DPI");
        std::vector<std::string> fresh;
        {
            const ui::LayoutDpiScope scope(dpi);
            TikkronWindow window;
            fresh = Snapshot(window.Handle());
        }
        TikkronWindow window;
        SendDpiChanged(window.Handle(), dpi);
        EXPECT_EQ(Joined(Snapshot(window.Handle())), Joined(fresh));
        EXPECT_EQ(LayoutFaults(window.Handle()), std::vector<std::string>{});
    }
}

TEST_F(DpiLayoutTest, TheQuickNotePromptAndTheMessageBoxesFitTheirTexts) {
    test::ProgramWindows program;
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"quick note", [] { ui::PromptText("Заметка", "Введите описание заметки на 12.12.2026:", "Праздник"); }},
        {"statistics", [] { ShowStatistics(); }},
        {"about", [&program] { ShowAbout(HelpShell(program.folder.path().wstring() + L"\\")); }},
        {"error", [] { ui::ShowMessageBox(pr_ot_texts::kErrorTitle, pr_ot_texts::kErrorText, ui::MessageKind::Error); }},
    };
    for (const auto& [name, show] : dialogs) {
        SCOPED_TRACE(name);
        // Each box's layout is checked while it is open; the inspector then closes it so the next
        // one can be shown.
        DialogInspector::Run(show, [](HWND dialog) {
            EXPECT_EQ(LayoutFaults(dialog), std::vector<std::string>{});
        });
    }
}

}  // namespace
}  // namespace orv

// The program declares itself DPI-aware in its manifest; this test process
// does the same at run time, before its first window.
int main(int argc, char** argv) {
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    // SetProcessDpiAwarenessContext is looked up at run time because user32 may lack it;
    // SetProcessDPIAware is taken then, or when the call fails. Awareness applies to windows made
    // after it, hence before any test runs.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto set_context = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, else the system-aware kind.
    if (set_context == nullptr || !set_context(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) {
        SetProcessDPIAware();
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
