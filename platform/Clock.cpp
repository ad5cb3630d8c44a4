// The local time of day from the system's clock and time zone.
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace plat {

// Both functions fill the same eight fields: LocalTime from one reading of the system clock,
// converted to the machine's time zone, and TimeFromDays by integer arithmetic alone, with no
// clock or zone.
SystemTime IClock::LocalTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  SystemTime t;
  t.year = static_cast<uint16_t>(local.tm_year + 1900);
  t.month = static_cast<uint16_t>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  t.day = static_cast<uint16_t>(local.tm_mday);
  t.hour = static_cast<uint16_t>(local.tm_hour);
  t.minute = static_cast<uint16_t>(local.tm_min);
  t.second = static_cast<uint16_t>(local.tm_sec);
  // Taken from the same `now` as the seconds, so that all the fields describe one instant.
  t.milliseconds = static_cast<uint16_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return t;
}

SystemTime TimeFromDays(int64_t days, uint32_t msOfDay) {
  // Civil date from a day count (the proleptic Gregorian calendar).
  const int64_t z = days + 719468;
  // Years are counted from 1 March, which puts the leap day last, in eras of 400 years (146097
  // days). Subtracting 146096 makes the division round down for negative z. Day 0: z 719468, era
  // 4, doe 135080, yoe 369, doy 306, mp 10, giving 1 January 1970.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February end the March-based year, so they belong to the next calendar year.
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  SystemTime t;
  t.year = static_cast<uint16_t>(year);
  t.month = static_cast<uint16_t>(month);
  t.day = static_cast<uint16_t>(day);
  // 1 January 1970 was a Thursday.
  t.dayOfWeek = static_cast<uint16_t>(((days % 7) + 11) % 7);
  // A time past midnight wraps without moving the date: 86400000 gives 00:00 of the same day.
  msOfDay %= 86400000u;
  t.hour = static_cast<uint16_t>(msOfDay / 3600000u);
  t.minute = static_cast<uint16_t>(msOfDay / 60000u % 60);
  t.second = static_cast<uint16_t>(msOfDay / 1000u % 60);
  t.milliseconds = static_cast<uint16_t>(msOfDay % 1000u);
  return t;
}

}  // namespace plat
