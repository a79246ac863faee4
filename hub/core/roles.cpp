/*
 * Converts between role names and the role enum and answers the three role tests. parse_role
 * matches the exact lower-case names only, so "Owner" gives nothing.
 */
#include "roles.h"

namespace sorvanta::hub {

std::optional<role> parse_role(std::string_view text) {
  if (text == "owner") return role::owner;
  if (text == "admin") return role::admin;
  if (text == "member") return role::member;
  if (text == "viewer") return role::viewer;
  return std::nullopt;
}

std::string_view role_name(role r) {
  switch (r) {
    case role::owner: return "owner";
    case role::admin: return "admin";
    case role::member: return "member";
    case role::viewer: return "viewer";
  }
  // Reached only for a value outside the four enumerators; it falls back to the least privileged
  // name.
  return "viewer";
}

bool takes_seat(role r) { return r != role::viewer; }
bool can_write(role r) { return r != role::viewer; }
bool can_invite(role r) { return r == role::owner || r == role::admin; }

}  // namespace sorvanta::hub
