// The small window that says an iCalendar import is under way, while the
// file is read and its notes are stored off the window's thread.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/form.h"
#include "ui/label.h"
#include "ui/progress_bar.h"

namespace orv {

inline constexpr wchar_t kImportProgressClass[] = L"TImportProgress";

class TImportProgress final : public ui::Form {
public:
    // Shown at once, owned by owner, naming the file read.
    TImportProgress(HWND owner, const std::string& file_name);
    ~TImportProgress() override;

    std::unique_ptr<ui::TsLabel> sLabel1;
    std::unique_ptr<ui::TsProgressBar> sProgressBar1;
    static constexpr UINT_PTR Timer1 = 1;  // moves the bar: the import goes on

protected:
    LRESULT FormMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
};

}  // namespace orv
