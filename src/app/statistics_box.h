// The statistics box of the main window: what its extra title-bar button,
// the tray menu's "&Статистика..." and the system menu's item show.
#pragma once

namespace orv {

// The statistics message computed afresh, in an information box titled
// "Статистика". A registry error passes to the caller (the window's
// exception handler shows it): no box then.
void ShowStatistics();

}  // namespace orv
