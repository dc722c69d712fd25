// The day-by-day count of a production calendar, the model its constant-time
// counts are held against: Describe for every day of the years 1 to 9999,
// summed up once.
#pragma once

#include <cstdint>
#include <vector>

#include "dateengine/datetime.h"
#include "prodcal/production_calendar.h"

namespace orv::prodcal {

struct DayByDay {
    std::vector<std::int32_t> work{0}, hours{0};  // before each day from 1 January of year 1
    std::int32_t first = static_cast<std::int32_t>(MakeDate(1, 1, 1));

    explicit DayByDay(const ProductionCalendar& calendar) {
        const auto last = static_cast<std::int32_t>(MakeDate(9999, 12, 31));
        work.reserve(static_cast<std::size_t>(last - first + 2));
        hours.reserve(static_cast<std::size_t>(last - first + 2));
        for (std::int32_t day = first; day <= last; ++day) {
            const DayInfo info = calendar.Describe(day);
            work.push_back(work.back() + info.working);
            hours.push_back(hours.back() + info.hours);
        }
    }
    // From day low to day high, both included.
    std::int32_t Work(std::int32_t low, std::int32_t high) const { return work[high - first + 1] - work[low - first]; }
    std::int32_t Hours(std::int32_t low, std::int32_t high) const {
        return hours[high - first + 1] - hours[low - first];
    }
};

}  // namespace orv::prodcal
