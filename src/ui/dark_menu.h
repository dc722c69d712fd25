// Menus in the program's dark look. The system draws menus white whatever
// the window under them looks like, so every item is drawn by its owner
// window instead: text with its mnemonic, the shortcut after a tab, check
// and radio marks, the grey of a disabled item, separators, submenu arrows
// and the highlighted item, all in the palette's colours. The items keep
// their texts (GetMenuString, accessibility and the system's own mnemonic
// matching read them).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace orv::ui {

// Makes every item of menu and of its submenus drawn in the dark look and
// gives them the dark background (which also fills the empty part of a menu
// bar). Idempotent: call it again after items were added or replaced.
void MakeMenuDark(HMENU menu);

// Whether an item (by position) is drawn in the dark look.
bool IsDarkMenuItem(HMENU menu, UINT position);

// The window procedure's part for the dark items of menus the window owns:
// WM_MEASUREITEM and WM_DRAWITEM of menu items, and WM_MENUCHAR (the
// mnemonics of items the system does not match itself). nullopt for every
// other message. Every window of the ui layer runs this (ui::Window), and
// after a window's own WM_INITMENUPOPUP the popup is made dark again, so
// that items added or replaced at run time draw right too.
std::optional<LRESULT> HandleDarkMenuMessage(HWND owner, UINT message, WPARAM wparam, LPARAM lparam);

// Paints the part of a window's dark menu bar that no item covers (and the
// line between the bar and the client area) in the dark background, for
// systems that fill it with their own colour. For after the default
// WM_NCPAINT, WM_NCACTIVATE and WM_SETTEXT.
void PaintMenuBarRest(HWND window);

// The mnemonic of a menu text: the character after the first single '&'
// before the tab ("&&" is a literal ampersand), or 0 when there is none.
wchar_t MenuMnemonic(const std::wstring& text);

// The answer to WM_MENUCHAR for a key typed in menu: MNC_EXECUTE for the one
// item with that mnemonic, MNC_SELECT for the next one after the
// highlighted item when several share it, nullopt when none has it.
std::optional<LRESULT> MenuCharAnswer(HMENU menu, wchar_t key);

// A menu text as shown without its mnemonic's underline: single '&'s go,
// "&&" becomes '&'.
std::wstring WithoutMnemonic(const std::wstring& text);

// Asks the system for a dark title bar on a top-level window where it offers
// one (Windows 10 1809 and later); elsewhere the frame stays as it is.
void UseDarkTitleBar(HWND window);

}  // namespace orv::ui
