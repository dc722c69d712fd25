// Forms: the program's top-level windows that carry a form name, listed in
// the order of their creation. The scaffold every form is built on: class
// registration, the frame made around a client area of the layout's size,
// centring, the skin provider (frame, extra title-bar button, snapping), a
// command table for menus and shortcuts, and the dialog keys.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/commands.h"
#include "ui/skin_provider.h"
#include "ui/window.h"

namespace orv::ui {

// How a form is built.
struct FormArgs {
    const wchar_t* class_name = nullptr;
    std::string caption;
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    DWORD ex_style = 0;
    int client_width = 0;   // pixels at 96 DPI
    int client_height = 0;
    HWND owner = nullptr;
    HICON icon = nullptr;         // class icons
    HICON small_icon = nullptr;
    HBRUSH background = nullptr;  // class background
    HMENU menu = nullptr;         // a menu bar, if any
    bool title_button = false;    // the skin's extra title-bar button
    bool screen_snap = true;
    // Tab, the arrow keys, Enter and Esc move and press as in a dialog.
    bool dialog_keys = false;
};

// The program's tool windows opened from the main window (Add/Subtract,
// Notes): a tool-window frame with only the close button, the skin's dark
// background, Tab and the arrows as in a dialog, owned by owner.
FormArgs ToolWindowArgs(const wchar_t* class_name, std::string caption, int client_width, int client_height,
                        HWND owner);

// A form's controls are members of the derived class, so they go before
// the form's own window, which the base destroys last.
class Form : public Window {
public:
    explicit Form(std::string name);
    ~Form() override;

    const std::string& Name() const { return name_; }
    TsSkinProvider& SkinProvider() { return *skin_provider_; }

    // The user's regional settings changed: forms with date fields renew
    // their patterns.
    virtual void LocaleChanged() {}

protected:
    // The form became the program's active form, the focus coming from
    // another form of the program; a return from another program or from a
    // message box does not count. Runs after FormMessage saw WM_ACTIVATE.
    virtual void FormActivated() {}

public:

protected:
    // Registers the class once, creates the window centred on the screen
    // with a client area of the given size (scaled; a menu bar that wraps
    // is allowed for) and installs the skin provider.
    void CreateForm(const FormArgs& args);

    // The form moved to another DPI and its controls were placed and
    // told anew: what the form itself took at the old DPI is taken again.
    virtual void FormDpiChanged() {}

    // The skin provider sees every message first; the rest goes to
    // FormMessage, whose default is the default handling. WM_DPICHANGED
    // lays the form out anew at the new DPI before FormMessage sees it.
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) final;
    virtual LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam);

    // Shortcuts of the command table first, then the dialog keys when the
    // form asked for them.
    bool PreTranslate(MSG& msg) override;

    // The form's menu commands; WM_COMMAND from a menu or a shortcut runs them.
    CommandTable Commands;

private:
    // Sizes the frame so that the client area is the layout's size at the
    // form's DPI (a menu bar that wraps is allowed for), keeping the top
    // left corner.
    void FitClientArea();
    // WM_DPICHANGED: the form to the suggested place, its size, the
    // controls' places, fonts and sizes at the new DPI.
    void MoveToDpi(int dpi, const RECT& suggested);

    std::string name_;
    int client_width96_ = 0;
    int client_height96_ = 0;
    std::unique_ptr<TsSkinProvider> skin_provider_;
    bool dialog_keys_ = false;
};

// True when one of the program's forms, visible or hidden, has exactly this
// name (the list is scanned from its last entry to its first).
bool IsFormOpen(const std::string& name);

// A window of the program created on its first use and kept to the end:
// Get() makes it the first time and returns the same one afterwards.
template <class FormT>
class ChildForm {
public:
    template <class Make>
    explicit ChildForm(Make make) : make_(std::move(make)) {}

    FormT& Get() {
        if (!form_) {
            form_ = make_();
        }
        return *form_;
    }
    // Null until the first Get().
    FormT* Find() const { return form_.get(); }
    void Destroy() { form_.reset(); }

private:
    std::function<std::unique_ptr<FormT>()> make_;
    std::unique_ptr<FormT> form_;
};

}  // namespace orv::ui
