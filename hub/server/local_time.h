#pragma once
// The hub's wall clock: the team journal's day and time are the hub's local ones.
#include <cstdint>
#include <ctime>
#include <string>

namespace sorvanta::hub {

struct local_moment {
  std::string day;        // YYYY-MM-DD
  std::string time;       // HH:MM
  std::string tz_offset;  // +HHMM
  std::int64_t unix_time = 0;
};

inline local_moment now_local() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char day[16], time[8], tz[8];
  std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
  std::strftime(time, sizeof time, "%H:%M", &tm);
  std::strftime(tz, sizeof tz, "%z", &tm);
  return {day, time, tz, static_cast<std::int64_t>(now)};
}

}  // namespace sorvanta::hub
