#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Store.hpp"

namespace arena::backend {

/// The three ranking periods, in the order of PeriodStarts.
enum class RankPeriod { kDaily = 0, kWeek = 1, kMonth = 2 };

/// The period of a "rankType" value: "daily", "week" or "month" (exact); none otherwise.
std::optional<RankPeriod> ParseRankType(std::string_view text);

/// The stored name of a period ("daily", "week", "month").
std::string_view PeriodName(RankPeriod period);

/// Days since 1970-01-01 (UTC) of a Unix time.
std::int64_t UtcDay(std::int64_t unixSeconds);

/// The Unix time at which the UTC period holding unixSeconds began: midnight of the day, Monday
/// midnight of the ISO week, or midnight of the first of the month.
std::int64_t PeriodStart(RankPeriod period, std::int64_t unixSeconds);

/// The starts of the current day, week and month.
PeriodStarts CurrentPeriodStarts(std::int64_t unixSeconds);

/// ISO 8601 UTC text of a Unix time ("2024-05-29T23:59:59Z").
std::string FormatUtc(std::int64_t unixSeconds);

/// Unix time of a civil UTC date and time; month 1..12, day 1..31.
std::int64_t UtcTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace arena::backend
