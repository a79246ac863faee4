/*
 * Builds the plain strings the global-shortcuts portal exchange needs: object paths where request
 * answers and sessions appear, derived from the caller's bus unique name and a chosen token;
 * tokens limited to characters allowed in an object path element; the trigger text for a hotkey;
 * and the reading of a BindShortcuts answer. No bus traffic happens here; the path functions and
 * portal_token are meant to be combined, the token feeding the path.
 */
#include "portal_request.h"

#include <algorithm>

namespace sorvanta {
namespace {

// Joins the portal base path, kind, sender element and token with "/". For example, "request",
// ":1.42" and "sorvanta_bind_3" give ".../request/1_42/sorvanta_bind_3". The token is inserted
// unchecked.
std::string portal_path(std::string_view kind, std::string_view unique_name, std::string_view token) {
  std::string path = portal_object_path;
  path += '/';
  path += kind;
  path += '/';
  path += portal_sender_element(unique_name);
  path += '/';
  path += token;
  return path;
}

}  // namespace

std::string portal_sender_element(std::string_view unique_name) {
  // Only one leading ":" is removed, and every "." becomes "_". An empty name gives an empty
  // element.
  if (!unique_name.empty() && unique_name.front() == ':') unique_name.remove_prefix(1);
  std::string element(unique_name);
  std::replace(element.begin(), element.end(), '.', '_');
  return element;
}

std::string portal_request_path(std::string_view unique_name, std::string_view handle_token) {
  return portal_path("request", unique_name, handle_token);
}

std::string portal_session_path(std::string_view unique_name, std::string_view session_token) {
  return portal_path("session", unique_name, session_token);
}

// Every character outside ASCII letters and digits becomes "_". For example, "create-session" with
// serial 12 gives "sorvanta_create_session_12". The serial is what keeps tokens for the same
// purpose apart.
std::string portal_token(std::string_view purpose, std::uint32_t serial) {
  std::string token = "sorvanta_";
  for (const char c : purpose) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    token += plain ? c : '_';
  }
  return token + '_' + std::to_string(serial);
}

// Modifiers are written in the fixed order CTRL, ALT, SHIFT, LOGO, each followed by "+", then the
// key name. For example, alt and shift give "ALT+SHIFT+space".
std::string portal_trigger(const hotkey& key) {
  std::string trigger;
  if (key.control) trigger += "CTRL+";
  if (key.alt) trigger += "ALT+";
  if (key.shift) trigger += "SHIFT+";
  if (key.command) trigger += "LOGO+";
  switch (key.key) {
    case hotkey_key::space: trigger += "space"; break;
  }
  return trigger;
}

bool portal_bound(std::uint32_t response, const std::vector<std::string>& bound_ids) {
  // Both conditions are needed: response 0 alone is not enough when the returned list lacks our
  // id.
  return response == 0 && std::find(bound_ids.begin(), bound_ids.end(), portal_shortcut_id) != bound_ids.end();
}

}  // namespace sorvanta
