/*
 * Shows a small tool window while an iCalendar import runs: a wrapped label naming the file and a
 * progress bar that a 50 ms timer advances and wraps around, since the length of the import is
 * unknown. The window ignores WM_CLOSE, so only the code that made it ends it, and the destructor
 * stops the timer while the handle still exists.
 */
#include "app/import_progress.h"

namespace orv {
namespace {

constexpr char kCaption[] = "Импорт заметок из iCalendar";
constexpr char kReading[] = "Чтение файла ";
constexpr char kWait[] = "… Подождите, пожалуйста.";

// Pixels at 96 DPI.
constexpr int kClientWidth = 320;
constexpr int kMargin = 10;
constexpr int kLabelHeight = 32;
constexpr int kBarHeight = 14;
// 10 + 32 + 6 + 14 + 10 = 72 pixels: margin, label, gap, bar, margin.
constexpr int kClientHeight = kMargin + kLabelHeight + 6 + kBarHeight + kMargin;

enum ImportProgressControl : UINT {
    kLabel1Id = 301,
    kProgressBar1Id,
};

// The bar fills in steps and starts again: how long the import takes is
// not known beforehand.
constexpr int kBarSteps = 40;

}  // namespace

TImportProgress::TImportProgress(HWND owner, const std::string& file_name) : ui::Form("ImportProgress") {
    ui::FormArgs args = ui::ToolWindowArgs(kImportProgressClass, kCaption, kClientWidth, kClientHeight, owner);
    args.dialog_keys = false;
    CreateForm(args);

    ui::TsLabel::Args label;
    label.parent = Handle();
    label.id = kLabel1Id;
    label.x = kMargin;
    label.y = kMargin;
    label.width = kClientWidth - 2 * kMargin;
    label.height = kLabelHeight;
    label.caption = kReading + file_name + kWait;
    label.word_wrap = true;
    sLabel1 = std::make_unique<ui::TsLabel>(label);

    ui::TsProgressBar::Args bar;
    bar.parent = Handle();
    bar.id = kProgressBar1Id;
    bar.x = kMargin;
    bar.y = kMargin + kLabelHeight + 6;
    bar.width = kClientWidth - 2 * kMargin;
    bar.height = kBarHeight;
    bar.maximum = kBarSteps;
    sProgressBar1 = std::make_unique<ui::TsProgressBar>(bar);

    // A step every 50 ms; with 41 positions, 0 to 40, one sweep of the bar takes about 2 seconds.
    SetTimer(Handle(), Timer1, 50, nullptr);
    ShowWindow(Handle(), SW_SHOWNORMAL);
    // Painted at once, so the window shows its text before the message loop gets round to it.
    UpdateWindow(Handle());
}

TImportProgress::~TImportProgress() {
    // The handle can be gone already, and a timer can only be killed on a live window.
    if (Handle() != nullptr) {
        KillTimer(Handle(), Timer1);
    }
}

LRESULT TImportProgress::FormMessage(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_TIMER:
        if (wparam == Timer1) {
            // Position 40 plus one gives 41 % 41 = 0, so a full bar empties and starts again.
            sProgressBar1->SetPosition((sProgressBar1->Position() + 1) % (kBarSteps + 1));
            return 0;
        }
        break;
    case WM_CLOSE:
        return 0;  // the import ends by itself, and then this window goes
    default:
        break;
    }
    return Form::FormMessage(message, wparam, lparam);
}

}  // namespace orv
