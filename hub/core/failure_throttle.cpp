/*
 * Keeps a leaky failure count per address. record_failure drains the count by elapsed time, then
 * adds one. wait_needed drains the same way and compares the result with the allowance. Both
 * methods hold the mutex, and entries that have drained to zero are dropped lazily.
 */
#include "failure_throttle.h"

#include <algorithm>
#include <cmath>

namespace sorvanta::hub {

failure_throttle::failure_throttle(double allowed, std::chrono::milliseconds drain, std::size_t max_addresses)
    : m_allowed(allowed), m_drain(drain), m_max_addresses(max_addresses) {}

// Negative elapsed time is clamped to zero. Example: with a count of 3 and a drain of 6000 ms,
// 9000 ms later the count is 1.5.
double failure_throttle::drained(const entry& e, clock::time_point now) const {
  const double elapsed = std::chrono::duration<double, std::milli>(now - e.at).count();
  return std::max(0.0, e.count - std::max(0.0, elapsed) / static_cast<double>(m_drain.count()));
}

std::optional<std::chrono::seconds> failure_throttle::wait_needed(const std::string& address, clock::time_point now) {
  std::lock_guard lock(m_mutex);
  const auto it = m_entries.find(address);
  if (it == m_entries.end()) return std::nullopt;
  const double count = drained(it->second, now);
  if (count == 0) {
    m_entries.erase(it);
    return std::nullopt;
  }
  if (count <= m_allowed) return std::nullopt;
  // The wait is how long the excess takes to drain, rounded up. With allowed 10 and drain 6 s, a
  // count of 12.5 waits 15 s, and a count of 10.1 waits 1 s.
  const double wait_ms = (count - m_allowed) * static_cast<double>(m_drain.count());
  return std::chrono::seconds(static_cast<long>(std::ceil(wait_ms / 1000.0)));
}

void failure_throttle::record_failure(const std::string& address, clock::time_point now) {
  std::lock_guard lock(m_mutex);
  if (m_entries.size() >= m_max_addresses && m_entries.find(address) == m_entries.end()) {
    // Forget the addresses that have drained; a flood of new ones must not grow memory forever.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      it = drained(it->second, now) == 0 ? m_entries.erase(it) : std::next(it);
    }
    // If nothing had drained, the entry at the map's begin, in unspecified order, is evicted to
    // hold the cap.
    if (m_entries.size() >= m_max_addresses) m_entries.erase(m_entries.begin());
  }
  // A new address starts at count 0 with a time at the clock's epoch, so it drains to 0 and
  // becomes 1.
  auto& e = m_entries[address];
  e.count = drained(e, now) + 1;
  e.at = now;
}

}  // namespace sorvanta::hub
