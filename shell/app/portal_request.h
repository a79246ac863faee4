#pragma once
// The desktop's global-shortcuts portal, as plain values: where its answers appear on the bus,
// the tokens we name them with, and the trigger we ask for. The D-Bus calls live in the platform.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hotkey.h"

namespace sorvanta {

inline constexpr const char* portal_bus_name = "org.freedesktop.portal.Desktop";
inline constexpr const char* portal_object_path = "/org/freedesktop/portal/desktop";
inline constexpr const char* portal_shortcuts_interface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr const char* portal_request_interface = "org.freedesktop.portal.Request";
inline constexpr const char* portal_shortcut_id = "bring-to-front";

// ":1.42" -> "1_42": our unique bus name as the portal writes it into object paths.
std::string portal_sender_element(std::string_view unique_name);

// Where the portal answers a call made with `handle_token`, and where the session made with
// `session_token` lives. Known before the call, so the answer cannot arrive unheard.
std::string portal_request_path(std::string_view unique_name, std::string_view handle_token);
std::string portal_session_path(std::string_view unique_name, std::string_view session_token);

// A token for one call: letters, digits and underscores only (an object path element).
std::string portal_token(std::string_view purpose, std::uint32_t serial);

// The shortcut in the notation of the shortcuts specification, e.g. "ALT+space".
std::string portal_trigger(const hotkey& key);

// The portal answered BindShortcuts with `response` (0 = success) and these shortcut ids: is
// ours bound? A user who declined, or a portal that dropped it, counts as refused.
bool portal_bound(std::uint32_t response, const std::vector<std::string>& bound_ids);

}  // namespace sorvanta
