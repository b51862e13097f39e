/*
 * Converts between Unix seconds, UTC day numbers and calendar dates, and finds where the day, week
 * or month around a moment began. PeriodStart first reduces the time to a day number, then steps
 * back to the Monday or to the first of the month. Day numbers are rounded down, so times before
 * 1970 work as well.
 */
#include "Periods.hpp"

#include <cstdio>
#include <string>

namespace arena::backend {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Plain division rounds towards zero and would put second -1 on day 0. The quotient 0 has a
// remainder here and the signs differ, so it is lowered to day -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since the epoch of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01. For
    // 1970-01-01 this is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing, so that the last day of a leap year does not spill
    // into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

}  // namespace

std::optional<RankPeriod> ParseRankType(std::string_view text) {
    if (text == "daily") return RankPeriod::kDaily;
    if (text == "week") return RankPeriod::kWeek;
    if (text == "month") return RankPeriod::kMonth;
    return std::nullopt;
}

std::string_view PeriodName(RankPeriod period) {
    switch (period) {
        case RankPeriod::kDaily:
            return "daily";
        case RankPeriod::kWeek:
            return "week";
        case RankPeriod::kMonth:
            return "month";
    }
    return "daily";
}

std::int64_t UtcDay(std::int64_t unixSeconds) {
    return FloorDiv(unixSeconds, kSecondsPerDay);
}

std::int64_t PeriodStart(RankPeriod period, std::int64_t unixSeconds) {
    const std::int64_t day = UtcDay(unixSeconds);
    switch (period) {
        case RankPeriod::kDaily:
            return day * kSecondsPerDay;
        case RankPeriod::kWeek: {
            // 1970-01-01 was a Thursday: Monday-based weekday index is (day + 3) mod 7.
            const std::int64_t weekday = day - FloorDiv(day + 3, 7) * 7 + 3;
            // Day 19872, a Wednesday, gives the weekday 19872 - 2839 * 7 + 3 = 2, so its week
            // began on day 19870.
            return (day - weekday) * kSecondsPerDay;
        }
        case RankPeriod::kMonth: {
            const Civil civil = CivilFromDays(day);
            return DaysFromCivil(civil.year, civil.month, 1) * kSecondsPerDay;
        }
    }
    return day * kSecondsPerDay;
}

PeriodStarts CurrentPeriodStarts(std::int64_t unixSeconds) {
    return {PeriodStart(RankPeriod::kDaily, unixSeconds), PeriodStart(RankPeriod::kWeek, unixSeconds),
            PeriodStart(RankPeriod::kMonth, unixSeconds)};
}

std::string FormatUtc(std::int64_t unixSeconds) {
    const std::int64_t day = UtcDay(unixSeconds);
    // Because the day is rounded down, this lies between 0 and 86399 even for negative times.
    const std::int64_t rest = unixSeconds - day * kSecondsPerDay;
    const Civil civil = CivilFromDays(day);
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                  static_cast<long long>(civil.year), civil.month, civil.day,
                  static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
    return text;
}

std::int64_t UtcTime(int year, int month, int day, int hour, int minute, int second) {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kSecondsPerDay +
           hour * 3600 + minute * 60 + second;
}

}  // namespace arena::backend
