// TsProgressBar: a flat bar in the dark skin that fills from the left
// (window class "TsProgressBar"). Answers PBM_SETPOS/PBM_GETPOS with the
// position out of PBM_SETRANGE32's range, as the system's progress bar does.
#pragma once

#include <windows.h>

#include "ui/control_args.h"
#include "ui/window.h"

namespace orv::ui {

class TsProgressBar final : public Window {
public:
    struct Args : ControlArgs {
        int maximum = 100;
    };

    static constexpr const wchar_t* kClassName = L"TsProgressBar";

    explicit TsProgressBar(const Args& args);
    ~TsProgressBar() override;

    void SetMaximum(int maximum);
    void SetPosition(int position);  // clamped to 0..maximum
    int Position() const { return position_; }
    int Maximum() const { return maximum_; }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) override;

private:
    void Paint();

    int maximum_;
    int position_ = 0;
};

}  // namespace orv::ui
