#include "app/main_form.h"

#include <array>

#include "app/res/resource.h"
#include "ui/platform.h"
#include "ui/text.h"

namespace orv {

TMainForm* MainForm = nullptr;
std::uint8_t ContextCalendar = 0;

namespace {

constexpr int kClientWidth = 530;
constexpr int kClientHeight = 203;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

void AppendItem(HMENU menu, UINT id, const wchar_t* caption, bool enabled = true) {
    AppendMenuW(menu, MF_STRING | (enabled ? 0u : MF_GRAYED), id, caption);
}

bool IsSelfOrChild(HWND parent, HWND hwnd) {
    return hwnd == parent || IsChild(parent, hwnd);
}

}  // namespace

TMainForm::TMainForm(HWND application_window) : ui::Form("MainForm") {
    MainForm = this;

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    ui::WindowClassArgs cls;
    cls.name = kMainFormClass;
    cls.icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_ORVANTA));
    cls.small_icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_ORVANTA), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON),
                                                   GetSystemMetrics(SM_CYSMICON), 0));
    cls.background = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassOnce(cls);

    BuildMenus();
    RECT frame{0, 0, ui::Scale(kClientWidth), ui::Scale(kClientHeight)};
    AdjustWindowRectEx(&frame, kStyle, TRUE, 0);
    ui::WindowArgs args;
    args.style = kStyle;
    args.width = frame.right - frame.left;
    args.height = frame.bottom - frame.top;
    args.x = (GetSystemMetrics(SM_CXSCREEN) - args.width) / 2;
    args.y = (GetSystemMetrics(SM_CYSCREEN) - args.height) / 2;
    args.parent = application_window;  // the owner: no taskbar button of its own
    CreateOf(kMainFormClass, args);
    SetMenu(Handle(), MainMenu1);

    font_ = ui::palette::CreateFontOf(ui::palette::kFormFace, 11);
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    sSkinProvider1 = std::make_unique<ui::TsSkinProvider>(Handle());
    BuildControls();

    // The menu can wrap onto two lines: make the client area the layout's size.
    RECT client;
    GetClientRect(Handle(), &client);
    if (client.bottom != ui::Scale(kClientHeight)) {
        RECT window;
        GetWindowRect(Handle(), &window);
        SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left,
                     window.bottom - window.top + ui::Scale(kClientHeight) - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    FormCreate();
}

TMainForm::~TMainForm() {
    if (shortcuts_ != nullptr) {
        DestroyAcceleratorTable(shortcuts_);
    }
    if (PopupMenu1 != nullptr) DestroyMenu(PopupMenu1);
    if (PopupMenu2 != nullptr) DestroyMenu(PopupMenu2);
    // Owned windows and the controls go before the window that holds them.
    add_subtract_.reset();
    sDateEdit2.reset();
    sDateEdit1.reset();
    DateM.reset();
    Calendar2.reset();
    Calendar1.reset();
    if (Handle() != nullptr) {
        DestroyWindow(Handle());
    }
    if (font_ != nullptr) DeleteObject(font_);
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

void TMainForm::BuildMenus() {
    MainMenu1 = CreateMenu();
    N1 = CreatePopupMenu();
    AppendItem(N1, kTikkron1, L"&Tikkron...\tCtrl+N", false);
    AppendItem(N1, kN2, L"&Выход...\tAlt+F4");
    N5 = CreatePopupMenu();
    AppendItem(N5, kN6, L"&Прибавить/Отнять...\tCtrl+P");
    AppendItem(N5, kN7, L"&Заметки...\tCtrl+D");
    N3 = CreatePopupMenu();
    AppendItem(N3, kN8, L"&История версий...\tCtrl+H");
    AppendItem(N3, kN4, L"О программе...\tF1");
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(N1), L"&Программа");
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(N5), L"&Расчеты");
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(N3), L"&Справка");

    PopupMenu1 = CreatePopupMenu();
    AppendItem(PopupMenu1, kN9, L"Добавить в Заметки...\tCtrl+A");
    PopupMenu2 = CreatePopupMenu();
    AppendItem(PopupMenu2, kN11, L"&Статистика...");
    AppendItem(PopupMenu2, kN10, L"&Выход...");

    std::array<ACCEL, 7> keys{{
        {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(kTikkron1)},
        {FVIRTKEY | FALT, VK_F4, static_cast<WORD>(kN2)},
        {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(kN6)},
        {FVIRTKEY | FCONTROL, 'D', static_cast<WORD>(kN7)},
        {FVIRTKEY | FCONTROL, 'H', static_cast<WORD>(kN8)},
        {FVIRTKEY, VK_F1, static_cast<WORD>(kN4)},
        {FVIRTKEY | FCONTROL, 'A', static_cast<WORD>(kN9)},
    }};
    shortcuts_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

void TMainForm::BuildControls() {
    ui::TsMonthCalendar::Args cal;
    cal.parent = Handle();
    cal.show_today_btn = true;
    cal.weekends = ui::kSaturdayBit | ui::kSundayBit;
    cal.popup_menu = PopupMenu1;
    cal.popup_owner = Handle();
    cal.id = kCalendar1Id;
    cal.x = 0;
    cal.width = 200;
    Calendar1 = std::make_unique<ui::TsMonthCalendar>(cal);
    cal.id = kCalendar2Id;
    cal.x = 200;
    cal.width = 192;
    Calendar2 = std::make_unique<ui::TsMonthCalendar>(cal);

    ui::TsMemo::Args memo;
    memo.parent = Handle();
    memo.id = kDateMId;
    memo.x = 392;
    DateM = std::make_unique<ui::TsMemo>(memo);

    ui::TsDateEdit::Args edit;
    edit.parent = Handle();
    edit.weekends = ui::kSaturdayBit | ui::kSundayBit;
    edit.id = kDateEdit1Id;
    edit.x = 120;
    edit.y = 158;
    sDateEdit1 = std::make_unique<ui::TsDateEdit>(edit);
    edit.id = kDateEdit2Id;
    edit.x = 312;
    edit.show_today_btn = false;
    sDateEdit2 = std::make_unique<ui::TsDateEdit>(edit);
    // The fields lie on the calendars: above them in the z-order.
    SetWindowPos(sDateEdit1->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(sDateEdit2->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    Calendar1->OnClick = [this] { Calendar1Click(); };
    Calendar2->OnClick = [this] { Calendar2Click(); };
    Calendar1->OnContextPopup = [this](POINT p, bool& handled) { Calendar1ContextPopup(p, handled); };
    Calendar2->OnContextPopup = [this](POINT p, bool& handled) { Calendar2ContextPopup(p, handled); };
    sDateEdit1->OnKeyPress = [this](wchar_t& key) { sDateEdit1KeyPress(key); };
    sDateEdit2->OnKeyPress = [this](wchar_t& key) { sDateEdit2KeyPress(key); };
}

void TMainForm::FormCreate() {
    SetWindowTextW(MainForm->Handle(), ui::Widen(kMainFormCaption).c_str());
}

void TMainForm::RefreshSpanReport() {
    UpdateSpanReport(*DateM, Calendar1->CalendarDate(), Calendar2->CalendarDate());
}

void TMainForm::FormActivate() {
    RefreshSpanReport();
    // Whether the time-sync item is enabled is decided with its launcher.
}

void TMainForm::Calendar1Click() {
    sDateEdit1->SetDate(Calendar1->CalendarDate());
    RefreshSpanReport();
}

void TMainForm::Calendar2Click() {
    sDateEdit2->SetDate(Calendar2->CalendarDate());
    RefreshSpanReport();
}

void TMainForm::sDateEdit1KeyPress(wchar_t& key) {
    if (key != L'\r') {
        return;
    }
    Calendar1->SetCalendarDate(sDateEdit1->Date());
    RefreshSpanReport();
}

void TMainForm::sDateEdit2KeyPress(wchar_t& key) {
    if (key != L'\r') {
        return;
    }
    Calendar2->SetCalendarDate(sDateEdit2->Date());
    RefreshSpanReport();
}

void TMainForm::N6Click() {
    if (!ui::IsFormOpen("PrOt")) {
        add_subtract_ = std::make_unique<TPrOt>(Handle());  // shows itself
    }
    EnableWindow(Handle(), FALSE);
    ShowWindow(PrOt->Handle(), SW_SHOW);
    SetActiveWindow(PrOt->Handle());
}

void TMainForm::Calendar1ContextPopup(POINT, bool&) {
    ContextCalendar = 1;
}

void TMainForm::Calendar2ContextPopup(POINT, bool&) {
    ContextCalendar = 2;
}

void TMainForm::N2Click() {
    PostQuitMessage(0);
}

void TMainForm::N10Click() {
    PostQuitMessage(0);
}

bool TMainForm::FocusInCalendarGrid() const {
    const HWND focus = GetFocus();
    return focus != nullptr && (IsSelfOrChild(Calendar1->Handle(), focus) || IsSelfOrChild(Calendar2->Handle(), focus));
}

bool TMainForm::MoveFocusInTabOrder(bool backwards) {
    const std::array<HWND, 5> order{Calendar1->Handle(), Calendar2->Handle(), DateM->Handle(),
                                    sDateEdit1->Handle(), sDateEdit2->Handle()};
    const HWND focus = GetFocus();
    std::size_t current = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (IsSelfOrChild(order[i], focus)) {
            current = i;
        }
    }
    if (current == order.size()) {
        return false;
    }
    for (std::size_t step = 1; step <= order.size(); ++step) {
        const std::size_t next = backwards ? (current + order.size() - step) % order.size()
                                           : (current + step) % order.size();
        if (IsWindowVisible(order[next]) && IsWindowEnabled(order[next])) {
            if (next == 0) {
                Calendar1->FocusGrid();
            } else if (next == 1) {
                Calendar2->FocusGrid();
            } else {
                SetFocus(order[next]);
            }
            return true;
        }
    }
    return false;
}

bool TMainForm::PreTranslate(MSG& msg) {
    if (Handle() == nullptr || !IsSelfOrChild(Handle(), msg.hwnd) || !IsWindowEnabled(Handle())) {
        return false;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
        (GetKeyState(VK_MENU) & 0x8000) == 0) {
        return MoveFocusInTabOrder((GetKeyState(VK_SHIFT) & 0x8000) != 0);
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == 'A' && (GetKeyState(VK_CONTROL) & 0x8000) != 0 &&
        !FocusInCalendarGrid()) {
        return false;  // Ctrl+A belongs to the calendars' popup menu only
    }
    return TranslateAcceleratorW(Handle(), shortcuts_, &msg) != 0;
}

LRESULT TMainForm::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    if (const auto result = sSkinProvider1 ? sSkinProvider1->Handle(message, wparam, lparam) : std::nullopt) {
        return *result;
    }
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(Handle(), focus)) {
                saved_focus_ = focus;
            }
            return 0;
        }
        if (IsWindow(saved_focus_) && IsChild(Handle(), saved_focus_)) {
            SetFocus(saved_focus_);
        } else {
            Calendar1->FocusGrid();
        }
        if (ui::Window::PreviousActiveForm() != Handle()) {
            FormActivate();
        }
        return 0;
    case WM_COMMAND:
        if (lparam == 0) {  // a menu item or a shortcut
            switch (LOWORD(wparam)) {
            case kN2:
                N2Click();
                return 0;
            case kN6:
                N6Click();
                return 0;
            case kN10:
                N10Click();
                return 0;
            default:
                return 0;
            }
        }
        break;
    case WM_SYSCOMMAND:
        if ((wparam & 0xFFF0) == SC_MINIMIZE) {
            // Minimising the main window minimises the application.
            SendMessageW(GetWindow(Handle(), GW_OWNER), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return 0;
        }
        break;
    case WM_WININICHANGE:
        ui::RereadLocaleDateSettings();
        sDateEdit1->RenewPattern();
        sDateEdit2->RenewPattern();
        InvalidateRect(Calendar1->Handle(), nullptr, FALSE);
        InvalidateRect(Calendar2->Handle(), nullptr, FALSE);
        return 0;
    case WM_CLOSE:
        DestroyWindow(Handle());
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefaultHandling(message, wparam, lparam);
}

}  // namespace orv
