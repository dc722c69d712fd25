// Menu commands and their shortcuts, declared once: each command has its id,
// its menu caption, its shortcut and its handler. Menus, the accelerator
// table and the WM_COMMAND dispatch are all made from the one table.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace orv::ui {

// A key with its modifiers, as an accelerator sees it.
struct Shortcut {
    BYTE modifiers = 0;  // FCONTROL, FALT, FSHIFT
    WORD key = 0;        // a virtual-key code; 0: no shortcut

    static Shortcut Ctrl(WORD key) { return {FCONTROL, key}; }
    static Shortcut Alt(WORD key) { return {FALT, key}; }
    static Shortcut Key(WORD key) { return {0, key}; }
};

// The text a menu shows beside a caption: "Ctrl+P", "Alt+F4", "F1".
std::string ShortcutText(Shortcut shortcut);

struct Command {
    UINT id = 0;
    std::string caption;  // UTF-8, with its & mnemonic
    Shortcut shortcut;
    std::function<void()> handler;  // empty: the item does nothing yet
    bool enabled = true;
};

class CommandTable {
public:
    CommandTable() = default;
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;
    ~CommandTable();

    void Add(Command command);
    const Command* Find(UINT id) const;

    // A popup menu with the commands in this order; 0 puts a separator.
    // The table destroys the menus it made, unless they were attached to a
    // menu bar (which destroys them with itself).
    HMENU MakePopup(std::initializer_list<UINT> ids);
    // A menu bar with the given popups under their captions.
    HMENU MakeMenuBar(std::initializer_list<std::pair<std::string, HMENU>> popups);
    // Puts a popup made here at the end of another as its submenu, under the
    // caption (with its & mnemonic); the other owns it from then on.
    void AppendSubmenu(HMENU popup, const std::string& caption, HMENU submenu);

    // Shows chosen as the chosen one of the radio items first to last (ids
    // in a row), in every menu made here, submenus included.
    void CheckRadio(UINT first, UINT last, UINT chosen);

    // Enables or disables a command: its items in every menu made here, and
    // its shortcut.
    void SetEnabled(UINT id, bool enabled);
    bool Enabled(UINT id) const;

    // Runs the handler of an enabled command; false for an unknown id.
    bool Run(UINT id);

    // Turns a key message into the command of its shortcut, sent to window
    // as WM_COMMAND; true when it did.
    bool Translate(HWND window, MSG& msg);

private:
    Command* FindMutable(UINT id);
    void RebuildShortcuts();

    std::vector<Command> commands_;
    bool shortcuts_changed_ = false;  // the table is made again at the next key
    std::vector<HMENU> popups_;     // made here, destroyed here unless attached
    std::vector<HMENU> menu_bars_;  // handed to a window, which destroys them
    HACCEL accelerators_ = nullptr;
};

}  // namespace orv::ui
