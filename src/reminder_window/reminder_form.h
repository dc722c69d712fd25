// The reminder window: the notes whose reminders are due today, one line
// each, nearest first, in a small dark window at the bottom right of the
// work area, shown without taking the focus from what the user is doing.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/list_box.h"

namespace orv {

inline constexpr wchar_t kReminderFormClass[] = L"TReminderForm";

class TReminderForm final : public ui::Form {
public:
    // Built hidden; ShowReminders shows it.
    TReminderForm();
    ~TReminderForm() override;

    // Fields, as the layout builds them.
    std::unique_ptr<ui::TsLabel> sLabel1;      // "Напоминания на сегодня:"
    std::unique_ptr<ui::TsListBox> sListBox1;  // the lines
    std::unique_ptr<ui::TsButton> sButton1;    // "Открыть"
    std::unique_ptr<ui::TsButton> sButton2;    // "Закрыть"

    // Shows these lines (replacing what it showed) at the bottom right of
    // the work area of the screen that holds the window beside (or the primary one), on
    // top of other windows and not activated. No lines: hides the window.
    void ShowReminders(const std::vector<std::string>& lines, HWND beside = nullptr);
    // The lines shown, in order.
    std::vector<std::string> Lines() const;

    // "Открыть", Enter or a double click: open the note of the line (the
    // first line for the button); the window stays until closed.
    std::function<void(int line)> OnOpen;
    // "Закрыть", Esc or the close box: the lines shown were seen. The
    // window is hidden before this runs.
    std::function<void()> OnAcknowledge;

    // Event handlers.
    void sButton1Click();
    void sButton2Click();
    void sListBox1DblClick();

protected:
    LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void BuildControls();
    // Raises OnOpen for a line that is shown.
    void Open(int line);
    void PlaceOnWorkArea(HWND beside);
};

}  // namespace orv
