/*
 * Chooses the ordered shortcut registration routes for a display kind, and reads the X server time
 * from the end of a startup notification id.
 */
#include "shortcut_route.h"

namespace sorvanta {

std::vector<shortcut_route> shortcut_routes(display_kind display) {
  if (display == display_kind::x11) return {shortcut_route::x11_grab, shortcut_route::portal};
  return {shortcut_route::portal};
}

// Only the text after the last "_TIME" is read. It must be one to ten decimal digits, gathered in
// 64 bits so no value overflows, and is then refused above the 32-bit maximum. "_TIME4294967295"
// passes and "_TIME4294967296" does not.
std::optional<std::uint32_t> startup_id_time(std::string_view startup_id) {
  const auto at = startup_id.rfind("_TIME");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view digits = startup_id.substr(at + 5);
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t time = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    time = time * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (time > 0xffffffffull) return std::nullopt;
  return static_cast<std::uint32_t>(time);
}

}  // namespace sorvanta
