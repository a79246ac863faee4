#pragma once
// Slows down guessing: each failed token check from an address adds one to that address's count,
// which drains by one every `drain` interval. While the count is above `allowed`, the address is
// answered 429 without its token being looked at.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace sorvanta::hub {

class failure_throttle {
 public:
  using clock = std::chrono::steady_clock;

  failure_throttle(double allowed = 10, std::chrono::milliseconds drain = std::chrono::seconds(6),
                   std::size_t max_addresses = 10000);

  // Nothing when the address may try; else how long it should wait.
  std::optional<std::chrono::seconds> wait_needed(const std::string& address, clock::time_point now);
  void record_failure(const std::string& address, clock::time_point now);

 private:
  struct entry {
    double count = 0;
    clock::time_point at;
  };
  double drained(const entry& e, clock::time_point now) const;

  const double m_allowed;
  const std::chrono::milliseconds m_drain;
  const std::size_t m_max_addresses;
  std::mutex m_mutex;
  std::unordered_map<std::string, entry> m_entries;
};

}  // namespace sorvanta::hub
