#pragma once
// How the shell registers its system-wide shortcut on a given display, in the order tried.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sorvanta {

enum class display_kind { x11, wayland, other };

enum class shortcut_route {
  x11_grab,  // a passive key grab on the X server's root window
  portal,    // the desktop's global-shortcuts portal over D-Bus
};

// X11 grabs the key itself and asks the portal only when the grab is refused (another client
// holds it); elsewhere the portal is the only way. When every route fails the shell runs on
// without the shortcut; a shortcut bound in the desktop's settings to start the shell again
// still brings the running window forward (the second launch hands over to the first).
std::vector<shortcut_route> shortcut_routes(display_kind display);

// The X server time in a startup notification id ("...._TIME<time>"), when it carries one.
std::optional<std::uint32_t> startup_id_time(std::string_view startup_id);

}  // namespace sorvanta
