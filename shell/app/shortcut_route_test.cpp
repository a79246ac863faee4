/*
 * Checks the route order for each display kind. It also checks startup_id_time on an ordinary id,
 * the largest 32-bit time, one past it, an id without the marker, an empty number and a number
 * with trailing letters.
 */
#include "shortcut_route.h"

#include <gtest/gtest.h>

namespace sorvanta {
namespace {

TEST(shortcut_routes, x11_grabs_first_and_falls_back_to_the_portal_elsewhere_only_the_portal) {
  using routes = std::vector<shortcut_route>;
  // The expected vector is parenthesised because its braces contain a comma, which would otherwise
  // split the macro arguments.
  EXPECT_EQ(shortcut_routes(display_kind::x11), (routes{shortcut_route::x11_grab, shortcut_route::portal}));
  EXPECT_EQ(shortcut_routes(display_kind::wayland), routes{shortcut_route::portal});
  EXPECT_EQ(shortcut_routes(display_kind::other), routes{shortcut_route::portal});
}

TEST(startup_id_time, reads_the_time_at_the_end_of_a_startup_id) {
  struct row {
    const char* id;
    std::optional<std::uint32_t> time;
  };
  // "x_TIME" leaves nothing after the marker, so it fails the empty check. "x_TIME12ab" fails at
  // its first non-digit.
  const row rows[] = {
      {"gnome-shell-1234-host-sorvanta-desktop-1_TIME98765", 98765u},
      {"_TIME4294967295", 4294967295u},
      {"_TIME4294967296", std::nullopt},  // more than an X time holds
      {"no-time-here", std::nullopt},
      {"x_TIME", std::nullopt},
      {"x_TIME12ab", std::nullopt},
  };
  for (const row& r : rows) EXPECT_EQ(startup_id_time(r.id), r.time) << r.id;
}

}  // namespace
}  // namespace sorvanta
