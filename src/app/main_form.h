// The main window.
#pragma once

#include "ui/window.h"

namespace orv {

inline constexpr wchar_t kMainFormClass[] = L"TMainForm";
inline constexpr char kMainFormCaption[] = "Orvanta v1.9";

class TMainForm final : public ui::Window {
public:
    TMainForm();

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
};

// The one main window of the process.
extern TMainForm* MainForm;

}  // namespace orv
