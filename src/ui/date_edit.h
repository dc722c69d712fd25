// TsDateEdit: the masked date field (window class "TsDateEdit"), with its
// drop-down calendar TsPopupCalendar (ui/popup_calendar.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dateengine/date_field_model.h"
#include "dateengine/datetime.h"
#include "ui/control_args.h"
#include "ui/month_calendar.h"
#include "ui/palette.h"
#include "ui/window.h"

namespace orv::ui {

class TsPopupCalendar;

class TsDateEdit final : public Window {
public:
    struct Args : ControlArgs {  // caption: the initial text
        Args() {
            width = 65;
            height = 21;
        }
        bool show_today_btn = true;  // today button of the drop-down calendar
        bool default_today = true;   // no caption: today's date
        std::uint8_t weekends = kSundayBit;
        COLORREF weekend_color = palette::kRed;
        int start_of_week = -1;
        int popup_width = 197;
    };

    explicit TsDateEdit(const Args& args);
    ~TsDateEdit() override;

    // The date the text spells; today (DefaultToday) when it spells none.
    TDateTime Date() const;
    // Rewrites the text in the field's pattern.
    void SetDate(TDateTime date);

    std::string Text() const;  // UTF-8
    void SetText(const std::string& text);

    // The field's order and mask follow the locale again (after a change of
    // the regional settings): the date is read under the old pattern and
    // written back under the new one.
    void RenewPattern();

    // "DD/MM/YYYY", "MM/DD/YYYY" or "YYYY/MM/DD".
    std::string Pattern() const;
    // "!99/99/9999;1; " or "!9999/99/99;1; ".
    std::string EditMask() const;

    // Opens the drop-down calendar (as Alt+Down does); the open one, or null.
    void OpenPopup();
    TsPopupCalendar* Popup() const { return popup_.get(); }

    // Raised for every typed character before the field handles it.
    std::function<void(wchar_t& key)> OnKeyPress;
    std::function<void()> OnChange;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
    void DpiChanged() override;

private:
    void OnChar(wchar_t key);
    void OnKeyDown(WPARAM vk);
    void HandleKey(wchar_t key);
    void OfferEnterToDialog();
    void Paint(HDC dc, const RECT& client);
    void Changed(const std::string& old_text);
    void Edited(bool changed, const std::string& old_text);
    void UpdateCaret();
    // Widens the field past its laid-out width where its font needs more
    // for a whole date at the DPI (the left edge stays): at the laid-out
    // width, or wider, never narrower.
    void FitWidth();
    int PositionAt(int x) const;
    int XOf(int position) const;  // client x of the caret stop before position
    void LayoutText(HDC dc) const;
    void Copy() const;
    void PasteFromClipboard();
    void ClosePopup(bool accept, TDateTime date, bool refocus);

    Args args_;
    DateFieldEditor editor_;
    HFONT font_ = nullptr;  // shared, not ours to delete
    bool focused_ = false;
    bool mouse_selecting_ = false;
    mutable int char_x_[kDateFieldLength + 1] = {};  // caret x per position, from the last layout
    int text_top_ = 0;
    int text_height_ = 0;
    std::unique_ptr<TsPopupCalendar> popup_;
};

}  // namespace orv::ui
