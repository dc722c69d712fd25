#include "ui/dark_menu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/system_library.h"
#include "ui/font_cache.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui {
namespace {

// Distances at 96 DPI.
constexpr int kCheckColumn = 24;     // check and radio marks, left of the text
constexpr int kShortcutGap = 32;     // at least between a caption and its shortcut
constexpr int kArrowColumn = 20;     // the submenu arrow, right of the text
constexpr int kItemPadding = 8;      // an item's height over the font's
constexpr int kSeparatorHeight = 7;
constexpr int kBarPadding = 4;       // each side of a menu-bar caption

HBRUSH MenuBrush() {
    static const HBRUSH brush = CreateSolidBrush(palette::kMenu);  // kept to the program's end
    return brush;
}

// The menu font of the system's metrics at a DPI, made again when the user
// changes it; one pair per DPI the program's windows are at.
struct MenuFonts {
    int dpi = 0;
    LOGFONTW made_from{};
    HFONT normal = nullptr;
    HFONT bold = nullptr;  // the default item's
};

std::vector<MenuFonts>& Fonts() {
    static std::vector<MenuFonts> fonts;
    return fonts;
}

void RefreshMenuFonts(int dpi) {
    LOGFONTW lf{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        lf = metrics.lfMenuFont;
    } else {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    }
    // The metrics are the system DPI's.
    lf.lfHeight = MulDiv(lf.lfHeight, dpi, SystemDpi());
    std::vector<MenuFonts>& all = Fonts();
    auto it = std::find_if(all.begin(), all.end(), [dpi](const MenuFonts& f) { return f.dpi == dpi; });
    if (it == all.end()) {
        it = all.insert(all.end(), MenuFonts{dpi, {}, nullptr, nullptr});
    } else if (std::memcmp(&lf, &it->made_from, sizeof lf) == 0) {
        return;
    } else {
        DeleteObject(it->normal);
        DeleteObject(it->bold);
    }
    it->made_from = lf;
    it->normal = CreateFontIndirectW(&lf);
    lf.lfWeight = FW_BOLD;
    it->bold = CreateFontIndirectW(&lf);
}

HFONT MenuFont(int dpi, bool bold) {
    auto found = [dpi] {
        std::vector<MenuFonts>& all = Fonts();
        return std::find_if(all.begin(), all.end(), [dpi](const MenuFonts& f) { return f.dpi == dpi; });
    };
    if (found() == Fonts().end()) {
        RefreshMenuFonts(dpi);
    }
    const auto it = found();
    return bold ? it->bold : it->normal;
}

std::wstring ItemText(HMENU menu, UINT position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info) || info.cch == 0) {
        return {};
    }
    std::wstring text(info.cch + 1, L'\0');
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
    if (!GetMenuItemInfoW(menu, position, TRUE, &info)) {
        return {};
    }
    text.resize(info.cch);
    return text;
}

// What an item shows.
struct ItemLook {
    std::wstring caption;   // with its '&'
    std::wstring shortcut;  // after the tab
    UINT type = 0;          // MFT_*
    UINT state = 0;         // MFS_*
    bool submenu = false;
    bool Separator() const { return (type & MFT_SEPARATOR) != 0; }
};

ItemLook LookOf(HMENU menu, UINT position) {
    ItemLook look;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    if (GetMenuItemInfoW(menu, position, TRUE, &info)) {
        look.type = info.fType;
        look.state = info.fState;
        look.submenu = info.hSubMenu != nullptr;
    }
    const std::wstring text = ItemText(menu, position);
    const std::size_t tab = text.find(L'\t');
    look.caption = text.substr(0, tab);
    if (tab != std::wstring::npos) {
        look.shortcut = text.substr(tab + 1);
    }
    return look;
}

// The position of the item a WM_MEASUREITEM or WM_DRAWITEM is about: the
// first one with that id (a submenu's item carries its submenu's handle as
// its id); id 0 prefers a separator, since all separators look alike.
std::optional<UINT> FindItem(HMENU menu, UINT id) {
    const int count = GetMenuItemCount(menu);
    std::optional<UINT> first_with_id;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
            continue;
        }
        const bool same = info.wID == id ||
                          (info.hSubMenu != nullptr && static_cast<UINT>(reinterpret_cast<UINT_PTR>(info.hSubMenu)) == id);
        if (!same) {
            continue;
        }
        if (id != 0 || (info.fType & MFT_SEPARATOR) != 0) {
            return static_cast<UINT>(i);
        }
        if (!first_with_id) {
            first_with_id = static_cast<UINT>(i);
        }
    }
    return first_with_id;
}

// A menu bar is the menu of the window that owns it.
bool IsMenuBarOf(HWND owner, HMENU menu) {
    return (GetWindowLongW(owner, GWL_STYLE) & WS_CHILD) == 0 && GetMenu(owner) == menu;
}

SIZE TextSize(HDC dc, const std::wstring& text, UINT format) {
    RECT r{0, 0, 0, 0};
    if (!text.empty()) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT | DT_SINGLELINE);
    }
    return {r.right - r.left, r.bottom - r.top};
}

// The look of the item a WM_MEASUREITEM or WM_DRAWITEM is about, when the
// menu and the item are still there.
std::optional<ItemLook> LookOfItem(HMENU menu, UINT id) {
    if (menu == nullptr || !IsMenu(menu)) {
        return std::nullopt;
    }
    const std::optional<UINT> position = FindItem(menu, id);
    if (!position) {
        return std::nullopt;
    }
    return LookOf(menu, *position);
}

bool Measure(HWND owner, MEASUREITEMSTRUCT& item) {
    const auto menu = reinterpret_cast<HMENU>(item.itemData);
    const std::optional<ItemLook> found = LookOfItem(menu, item.itemID);
    if (!found) {
        return false;
    }
    const ItemLook& look = *found;
    const int dpi = WindowDpi(owner);
    if (look.Separator()) {
        item.itemWidth = static_cast<UINT>(Scale(kCheckColumn, dpi));
        item.itemHeight = static_cast<UINT>(Scale(kSeparatorHeight, dpi));
        return true;
    }
    RefreshMenuFonts(dpi);
    TEXTMETRICW metrics{};
    SIZE caption{};
    SIZE shortcut{};
    {
        const MeasuringDc measuring(MenuFont(dpi, (look.state & MFS_DEFAULT) != 0));
        GetTextMetricsW(measuring.Get(), &metrics);
        caption = TextSize(measuring.Get(), look.caption, 0);
        shortcut = TextSize(measuring.Get(), look.shortcut, DT_NOPREFIX);
    }

    if (IsMenuBarOf(owner, menu)) {
        item.itemWidth = static_cast<UINT>(caption.cx + 2 * Scale(kBarPadding, dpi));
        item.itemHeight = static_cast<UINT>(metrics.tmHeight + Scale(kItemPadding, dpi) / 2);
        return true;
    }
    int width = Scale(kCheckColumn, dpi) + caption.cx + Scale(kArrowColumn, dpi);
    if (shortcut.cx > 0) {
        width += Scale(kShortcutGap, dpi) + shortcut.cx;
    }
    item.itemWidth = static_cast<UINT>(width);
    item.itemHeight = static_cast<UINT>(metrics.tmHeight + Scale(kItemPadding, dpi));
    return true;
}

void FillRectWith(HDC dc, const RECT& r, COLORREF color) {
    FillRect(dc, &r, palette::Brush(color));
}

// A tick centred in r.
void DrawCheckMark(HDC dc, const RECT& r, COLORREF color, int dpi) {
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const POINT points[] = {{cx - Scale(4, dpi), cy}, {cx - Scale(1, dpi), cy + Scale(3, dpi)}, {cx + Scale(5, dpi), cy - Scale(3, dpi)}};
    const HGDIOBJ old_pen = SelectObject(dc, palette::Pen(color, std::max(2, Scale(2, dpi))));
    Polyline(dc, points, 3);
    SelectObject(dc, old_pen);
}

// A round dot centred in r: the mark of a radio item.
void DrawRadioMark(HDC dc, const RECT& r, COLORREF color, int dpi) {
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int radius = Scale(3, dpi);
    const HGDIOBJ old_brush = SelectObject(dc, palette::Brush(color));
    const HGDIOBJ old_pen = SelectObject(dc, palette::Pen(color));
    Ellipse(dc, cx - radius, cy - radius, cx + radius + 1, cy + radius + 1);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
}

// A small triangle pointing right, centred in r.
void DrawSubmenuArrow(HDC dc, const RECT& r, COLORREF color, int dpi) {
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const int half = Scale(4, dpi);
    const POINT points[] = {{cx - half / 2, cy - half}, {cx + half / 2, cy}, {cx - half / 2, cy + half}};
    const HGDIOBJ old_brush = SelectObject(dc, palette::Brush(color));
    const HGDIOBJ old_pen = SelectObject(dc, palette::Pen(color));
    Polygon(dc, points, 3);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
}

// The system frames a popup menu in its light grey: the frame is drawn over
// in the dark look, through the menu window's whole-window DC where it lies
// outside the client area, else (some systems draw it inside, before the
// items) through its client DC: the items' DC is clipped to the item. Runs
// with each item drawn, after the system drew its frame.
void DarkenPopupBorder(HDC item_dc) {
    const HWND popup = WindowFromDC(item_dc);
    wchar_t class_name[16] = {};
    if (popup == nullptr || GetClassNameW(popup, class_name, 16) == 0 || lstrcmpW(class_name, L"#32768") != 0) {
        return;
    }
    RECT window{};
    GetWindowRect(popup, &window);
    POINT origin{0, 0};
    ClientToScreen(popup, &origin);
    RECT client{};
    GetClientRect(popup, &client);
    const RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
    const HBRUSH frame = palette::Brush(palette::kMenuFrame);
    if (EqualRect(&client, &whole) && origin.x == window.left && origin.y == window.top) {
        const HDC dc = GetDC(popup);
        FrameRect(dc, &client, frame);
        ReleaseDC(popup, dc);
    } else {
        OffsetRect(&client, origin.x - window.left, origin.y - window.top);
        const HDC dc = GetWindowDC(popup);
        ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
        FillRect(dc, &whole, MenuBrush());
        FrameRect(dc, &whole, frame);
        ReleaseDC(popup, dc);
    }
}

bool Draw(HWND owner, const DRAWITEMSTRUCT& item) {
    const auto menu = reinterpret_cast<HMENU>(item.hwndItem);
    const std::optional<ItemLook> found = LookOfItem(menu, item.itemID);
    if (!found) {
        return false;
    }
    const ItemLook& look = *found;
    const HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    const bool bar = IsMenuBarOf(owner, menu);
    const int dpi = WindowDpi(owner);
    const bool disabled = (item.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0 ||
                          (look.state & MFS_DISABLED) != 0;
    const bool highlighted = (item.itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
    const bool checked = (item.itemState & ODS_CHECKED) != 0 || (look.state & MFS_CHECKED) != 0;

    // The background: the accent under the highlighted item; a disabled
    // one only gets a frame, it cannot be chosen.
    FillRectWith(dc, r, highlighted && !disabled ? palette::kMenuHot : palette::kMenu);
    if (highlighted && disabled) {
        FrameRect(dc, &r, palette::Brush(palette::kFrameLight));
    }
    if (look.Separator()) {
        const int y = (r.top + r.bottom) / 2;
        const RECT line{r.left + Scale(4, dpi), y, r.right - Scale(4, dpi), y + 1};
        FillRectWith(dc, line, palette::kMenuSeparator);
    } else {
        const COLORREF text = disabled ? palette::kTextDim : highlighted ? palette::kWhite : palette::kText;
        const int old_mode = SetBkMode(dc, TRANSPARENT);
        const COLORREF old_color = SetTextColor(dc, text);
        const HGDIOBJ old_font = SelectObject(dc, MenuFont(dpi, (look.state & MFS_DEFAULT) != 0));
        // Without the keyboard cues the underline goes: the text is drawn
        // without its '&' (not every system honours DT_HIDEPREFIX).
        const bool cues = (item.itemState & ODS_NOACCEL) == 0;
        const std::wstring shown = cues ? look.caption : WithoutMnemonic(look.caption);
        const UINT keys = cues ? 0 : DT_NOPREFIX;
        RECT caption = r;
        if (bar) {
            DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &caption,
                      DT_SINGLELINE | DT_VCENTER | DT_CENTER | keys);
        } else {
            caption.left += Scale(kCheckColumn, dpi);
            caption.right -= Scale(kArrowColumn, dpi);
            DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &caption,
                      DT_SINGLELINE | DT_VCENTER | DT_LEFT | keys);
            if (!look.shortcut.empty()) {
                DrawTextW(dc, look.shortcut.c_str(), static_cast<int>(look.shortcut.size()), &caption,
                          DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
            }
            const RECT marks{r.left, r.top, r.left + Scale(kCheckColumn, dpi), r.bottom};
            if (checked) {
                if ((look.type & MFT_RADIOCHECK) != 0) {
                    DrawRadioMark(dc, marks, text, dpi);
                } else {
                    DrawCheckMark(dc, marks, text, dpi);
                }
            }
            if (look.submenu) {
                DrawSubmenuArrow(dc, RECT{r.right - Scale(kArrowColumn, dpi), r.top, r.right, r.bottom}, text, dpi);
            }
        }
        SelectObject(dc, old_font);
        SetTextColor(dc, old_color);
        SetBkMode(dc, old_mode);
    }
    if (!bar) {
        DarkenPopupBorder(dc);
    }
    // The system would draw its own submenu arrow over ours.
    ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    return true;
}

}  // namespace

void MakeMenuDark(HMENU menu) {
    if (menu == nullptr || !IsMenu(menu)) {
        return;
    }
    MENUINFO menu_info{};
    menu_info.cbSize = sizeof menu_info;
    menu_info.fMask = MIM_BACKGROUND;
    menu_info.hbrBack = MenuBrush();
    SetMenuInfo(menu, &menu_info);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT position = static_cast<UINT>(i);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_SUBMENU;
        if (!GetMenuItemInfoW(menu, position, TRUE, &info)) {
            continue;
        }
        if (info.hSubMenu != nullptr) {
            MakeMenuDark(info.hSubMenu);
        }
        if ((info.fType & MFT_BITMAP) != 0 || IsDarkMenuItem(menu, position)) {
            continue;
        }
        // Only the type and the data change: the text stays the item's.
        // The data names the item's menu, which WM_MEASUREITEM does not.
        MENUITEMINFOW change{};
        change.cbSize = sizeof change;
        change.fMask = MIIM_FTYPE | MIIM_DATA;
        change.fType = info.fType | MFT_OWNERDRAW;
        change.dwItemData = reinterpret_cast<ULONG_PTR>(menu);
        SetMenuItemInfoW(menu, position, TRUE, &change);
    }
}

bool IsDarkMenuItem(HMENU menu, UINT position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    return GetMenuItemInfoW(menu, position, TRUE, &info) && (info.fType & MFT_OWNERDRAW) != 0 &&
           info.dwItemData == reinterpret_cast<ULONG_PTR>(menu);
}

void PaintMenuBarRest(HWND window) {
    // A hidden window (a caption set before the first show) has no bar on screen.
    if ((GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0 || !IsWindowVisible(window)) {
        return;
    }
    const HMENU menu = GetMenu(window);
    const int count = menu != nullptr && IsMenu(menu) ? GetMenuItemCount(menu) : 0;
    if (count <= 0 || !IsDarkMenuItem(menu, 0)) {
        return;
    }
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    if (!GetMenuBarInfo(window, OBJID_MENU, 0, &bar) || IsRectEmpty(&bar.rcBar)) {
        return;
    }
    // In window coordinates: the bar down to the client area's top, less
    // the items, which draw themselves.
    RECT frame{};
    GetWindowRect(window, &frame);
    POINT client_top{0, 0};
    ClientToScreen(window, &client_top);
    RECT area = bar.rcBar;
    area.bottom = std::max(area.bottom, client_top.y);
    OffsetRect(&area, -frame.left, -frame.top);
    const HRGN rest = CreateRectRgnIndirect(&area);
    for (int i = 0; i < count; ++i) {
        RECT item{};
        if (GetMenuItemRect(window, menu, static_cast<UINT>(i), &item)) {
            OffsetRect(&item, -frame.left, -frame.top);
            const HRGN covered = CreateRectRgnIndirect(&item);
            CombineRgn(rest, rest, covered, RGN_DIFF);
            DeleteObject(covered);
        }
    }
    const HDC dc = GetWindowDC(window);
    FillRgn(dc, rest, MenuBrush());
    ReleaseDC(window, dc);
    DeleteObject(rest);
}

std::wstring WithoutMnemonic(const std::wstring& text) {
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;  // the '&' goes; of "&&" one stays
        }
        shown += text[i];
    }
    return shown;
}

wchar_t MenuMnemonic(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size() && text[i] != L'\t'; ++i) {
        if (text[i] != L'&') {
            continue;
        }
        if (text[i + 1] == L'&') {
            ++i;  // a literal ampersand
            continue;
        }
        return text[i + 1] == L'\t' ? L'\0' : text[i + 1];
    }
    return L'\0';
}

std::optional<LRESULT> MenuCharAnswer(HMENU menu, wchar_t key) {
    if (key == L'\0') {
        return std::nullopt;
    }
    const auto upper = [](wchar_t c) {
        wchar_t s[2] = {c, L'\0'};
        CharUpperBuffW(s, 1);
        return s[0];
    };
    const wchar_t wanted = upper(key);
    std::vector<UINT> matches;
    std::optional<UINT> highlighted;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT position = static_cast<UINT>(i);
        const ItemLook look = LookOf(menu, position);
        if (look.Separator()) {
            continue;
        }
        if ((look.state & MFS_HILITE) != 0) {
            highlighted = position;
        }
        const wchar_t mnemonic = MenuMnemonic(look.caption);
        if (mnemonic != L'\0' && upper(mnemonic) == wanted) {
            matches.push_back(position);
        }
    }
    if (matches.empty()) {
        return std::nullopt;
    }
    if (matches.size() == 1) {
        // A disabled item is only highlighted: it cannot be chosen.
        const bool disabled = (GetMenuState(menu, matches.front(), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) != 0;
        return MAKELRESULT(matches.front(), disabled ? MNC_SELECT : MNC_EXECUTE);
    }
    // Several share the key: each press moves on to the next of them.
    UINT next = matches.front();
    if (highlighted) {
        for (const UINT m : matches) {
            if (m > *highlighted) {
                next = m;
                break;
            }
        }
    }
    return MAKELRESULT(next, MNC_SELECT);
}

std::optional<LRESULT> HandleDarkMenuMessage(HWND owner, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_MEASUREITEM: {
        auto& item = *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        if (item.CtlType == ODT_MENU && Measure(owner, item)) {
            return TRUE;
        }
        return std::nullopt;
    }
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (item.CtlType == ODT_MENU && Draw(owner, item)) {
            return TRUE;
        }
        return std::nullopt;
    }
    case WM_MENUCHAR: {
        const auto menu = reinterpret_cast<HMENU>(lparam);
        if ((HIWORD(wparam) & MF_SYSMENU) != 0 || menu == nullptr || !IsMenu(menu) || GetMenuItemCount(menu) <= 0 ||
            !IsDarkMenuItem(menu, 0)) {
            return std::nullopt;
        }
        return MenuCharAnswer(menu, static_cast<wchar_t>(LOWORD(wparam)));
    }
    default:
        return std::nullopt;
    }
}

void UseDarkTitleBar(HWND window) {
    using SetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static const SetWindowAttribute set_attribute = [] {
        const HMODULE dwm = platform::LoadSystemLibrary(L"dwmapi.dll");  // kept loaded: every window asks
        const FARPROC proc = dwm != nullptr ? GetProcAddress(dwm, "DwmSetWindowAttribute") : nullptr;
        return reinterpret_cast<SetWindowAttribute>(reinterpret_cast<void*>(proc));
    }();
    if (set_attribute == nullptr || window == nullptr) {
        return;
    }
    constexpr DWORD kImmersiveDarkMode = 20;        // Windows 10 20H1 and later
    constexpr DWORD kImmersiveDarkModeBefore = 19;  // Windows 10 1809 to 1909
    const BOOL dark = TRUE;
    if (FAILED(set_attribute(window, kImmersiveDarkMode, &dark, sizeof dark))) {
        set_attribute(window, kImmersiveDarkModeBefore, &dark, sizeof dark);
    }
}

}  // namespace orv::ui
