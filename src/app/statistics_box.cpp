#include "app/statistics_box.h"

#include "stats/statistics_win32.h"
#include "ui/message_box.h"

namespace orv {

void ShowStatistics() {
    const std::string text = StatisticsMessage();  // before the box: an error shows no box
    ui::ShowMessageBox(kStatisticsTitle, text, ui::MessageKind::Information);
}

}  // namespace orv
