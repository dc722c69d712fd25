/*
 * A two-state check box: CheckControl keeps, paints and answers the state; Click toggles it, then
 * reports.
 */
#include "ui/check_box.h"

namespace orv::ui {
namespace {
constexpr wchar_t kClassName[] = L"TsCheckBox";
}

TsCheckBox::TsCheckBox(const Args& args) : CheckControl(args.checked, paint::Glyph::kCheckBox, DLGC_BUTTON) {
    Create(kClassName, args, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
}

void TsCheckBox::Click() {
    if (!IsWindowEnabled(Handle())) {
        return;
    }
    SetChecked(!Checked());
    ReportClick();
}

}  // namespace orv::ui
