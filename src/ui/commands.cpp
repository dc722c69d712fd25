/*
 * Builds menus, menu bars and an accelerator table from one list of commands, and runs command
 * handlers by id. Add records or replaces a command and marks the shortcuts stale. Translate
 * rebuilds the accelerator table on the next key message, so a run of Adds costs one rebuild.
 * MakePopup, MakeMenuBar and AppendSubmenu track which menus the table still owns: a popup leaves
 * popups_ once it is attached to a bar or to another popup, and the destructor destroys only what
 * is left, plus the accelerator table. CheckRadio and SetEnabled walk the recorded menus to copy
 * command state into their items.
 */
#include "ui/commands.h"

#include <algorithm>

#include "platform/text.h"
#include "ui/dark_menu.h"

namespace orv::ui {
namespace {

// Letters and digits have virtual-key codes equal to their ASCII characters, so each maps to one
// character. Function keys count from VK_F1, so VK_F4 gives "F4".
std::string KeyName(WORD key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return std::string(1, static_cast<char>(key));
    }
    if (key >= VK_F1 && key <= VK_F24) {
        return "F" + std::to_string(key - VK_F1 + 1);
    }
    switch (key) {
    case VK_DELETE: return "Del";
    case VK_INSERT: return "Ins";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_TAB: return "Tab";
    default: break;
    }
    // Other keys by the name the keyboard layout gives them.
    wchar_t name[64] = {};
    // GetKeyNameTextW wants the scan code in bits 16 to 23 of an lParam-shaped value, hence the
    // shift; a key it cannot name gives "?".
    const LONG scan = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    if (GetKeyNameTextW(scan, name, 64) > 0) {
        return platform::Narrow(name);
    }
    return "?";
}

// Looks the id up by command, not by position (FALSE); the call fails when the menu has no item
// with that id.
bool MenuHasItem(HMENU menu, UINT id) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID;
    return GetMenuItemInfoW(menu, id, FALSE, &info) != FALSE;
}

}  // namespace

// Modifiers always come in the order Ctrl, Shift, Alt, so FCONTROL|FSHIFT with 'P' gives
// "Ctrl+Shift+P".
std::string ShortcutText(Shortcut shortcut) {
    if (shortcut.key == 0) {
        return {};
    }
    std::string text;
    if (shortcut.modifiers & FCONTROL) text += "Ctrl+";
    if (shortcut.modifiers & FSHIFT) text += "Shift+";
    if (shortcut.modifiers & FALT) text += "Alt+";
    return text + KeyName(shortcut.key);
}

CommandTable::~CommandTable() {
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
    }
    for (HMENU menu : popups_) {
        DestroyMenu(menu);
    }
}

// A repeated id replaces the earlier command in place, so ids stay unique and each keeps the
// position where it was first added.
void CommandTable::Add(Command command) {
    if (Command* existing = FindMutable(command.id)) {
        *existing = std::move(command);
    } else {
        commands_.push_back(std::move(command));
    }
    // Made at the next key message, not once for each command added.
    shortcuts_changed_ = true;
}

const Command* CommandTable::Find(UINT id) const {
    const auto it = std::find_if(commands_.begin(), commands_.end(), [id](const Command& c) { return c.id == id; });
    return it == commands_.end() ? nullptr : &*it;
}

// Reuses the const search; the cast only removes the const that Find added, because the table
// itself is non-const here.
Command* CommandTable::FindMutable(UINT id) {
    return const_cast<Command*>(Find(id));
}

HMENU CommandTable::MakePopup(std::initializer_list<UINT> ids) {
    const HMENU menu = CreatePopupMenu();
    for (const UINT id : ids) {
        // Any id without a command, 0 included, becomes a separator.
        const Command* command = Find(id);
        if (command == nullptr) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::string caption = command->caption;
        const std::string keys = ShortcutText(command->shortcut);
        if (!keys.empty()) {
            // The dark menu code splits the item text at this tab into caption and shortcut, as in
            // "&Print\tCtrl+P".
            caption += "\t" + keys;
        }
        AppendMenuW(menu, MF_STRING | (command->enabled ? 0u : MF_GRAYED), id, platform::Widen(caption).c_str());
    }
    // Runs after every item exists, because it turns each item already present into an owner-drawn
    // one.
    MakeMenuDark(menu);
    popups_.push_back(menu);
    return menu;
}

HMENU CommandTable::MakeMenuBar(std::initializer_list<std::pair<std::string, HMENU>> popups) {
    const HMENU bar = CreateMenu();
    for (const auto& [caption, popup] : popups) {
        // With MF_POPUP the submenu's handle is passed in the id parameter.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), platform::Widen(caption).c_str());
        // From now on the bar owns the popup.
        popups_.erase(std::remove(popups_.begin(), popups_.end(), popup), popups_.end());
    }
    MakeMenuDark(bar);
    menu_bars_.push_back(bar);
    return bar;
}

void CommandTable::AppendSubmenu(HMENU popup, const std::string& caption, HMENU submenu) {
    AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), platform::Widen(caption).c_str());
    // Ownership passes to the parent popup, the same as in MakeMenuBar.
    popups_.erase(std::remove(popups_.begin(), popups_.end(), submenu), popups_.end());
    // Run again on the parent so the newly appended item becomes owner-drawn too; items converted
    // earlier are skipped.
    MakeMenuDark(popup);
}

// In each menu, the first plain item whose id lies in first..last triggers CheckMenuRadioItem for
// the range, and the walk of that menu stops there.
void CommandTable::CheckRadio(UINT first, UINT last, UINT chosen) {
    // A std::function rather than a plain lambda, so the lambda can call itself for submenus.
    const std::function<void(HMENU)> check = [&](HMENU menu) {
        // Handles whose menu is already gone, such as a bar destroyed with its window, are
        // skipped.
        if (!IsMenu(menu)) {
            return;
        }
        for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
            if (const HMENU sub = GetSubMenu(menu, i)) {
                check(sub);
                continue;
            }
            const UINT id = GetMenuItemID(menu, i);
            if (id >= first && id <= last) {
                CheckMenuRadioItem(menu, first, last, chosen, MF_BYCOMMAND);
                return;
            }
        }
    };
    std::for_each(popups_.begin(), popups_.end(), check);
    std::for_each(menu_bars_.begin(), menu_bars_.end(), check);
}

// An unknown id changes nothing. Bars are searched one level deep: attached popups are no longer
// in popups_, so they are reached through their bar.
void CommandTable::SetEnabled(UINT id, bool enabled) {
    Command* command = FindMutable(id);
    if (command == nullptr) {
        return;
    }
    command->enabled = enabled;
    const auto update = [id, enabled](HMENU menu) {
        if (IsMenu(menu) && MenuHasItem(menu, id)) {
            EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
        }
    };
    std::for_each(popups_.begin(), popups_.end(), update);
    for (HMENU bar : menu_bars_) {
        if (!IsMenu(bar)) {
            continue;
        }
        for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i) {
            update(GetSubMenu(bar, i));
        }
    }
}

bool CommandTable::Enabled(UINT id) const {
    const Command* command = Find(id);
    return command != nullptr && command->enabled;
}

// Returns true for any known id, whether or not a handler ran: a disabled or handler-less command
// is taken as handled.
bool CommandTable::Run(UINT id) {
    const Command* command = Find(id);
    if (command == nullptr) {
        return false;
    }
    if (command->enabled && command->handler) {
        // A copy: the handler may change the table.
        const std::function<void()> handler = command->handler;
        // Calling through command directly would be undefined if the handler's Add grew commands_
        // or replaced this entry.
        handler();
    }
    return true;
}

void CommandTable::RebuildShortcuts() {
    shortcuts_changed_ = false;
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
        accelerators_ = nullptr;
    }
    std::vector<ACCEL> keys;
    for (const Command& c : commands_) {
        if (c.shortcut.key != 0) {
            // FVIRTKEY makes key a virtual-key code rather than a character.
            keys.push_back({static_cast<BYTE>(FVIRTKEY | c.shortcut.modifiers), c.shortcut.key, static_cast<WORD>(c.id)});
        }
    }
    // CreateAcceleratorTableW needs at least one entry; with no shortcuts, accelerators_ stays
    // null and Translate returns false.
    if (!keys.empty()) {
        accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    }
}

bool CommandTable::Translate(HWND window, MSG& msg) {
    if (shortcuts_changed_) {
        RebuildShortcuts();
    }
    return accelerators_ != nullptr && TranslateAcceleratorW(window, accelerators_, &msg) != 0;
}

}  // namespace orv::ui
