/*
 * Checks an invitation in a fixed order: whether the inviter may invite (403), whether the role is
 * known (400), that it is not owner (400), then whether a write seat is free (409). The first
 * failing rule is the answer.
 */
#include "seats.h"

#include <string>

namespace sorvanta::hub {

std::optional<hub_error> check_invitation(role inviter, std::string_view requested, int used_seats, int max_seats) {
  if (!can_invite(inviter)) {
    return hub_error{403, "role refused", "Only owners and admins can invite members."};
  }
  const auto wanted = parse_role(requested);
  if (!wanted) {
    return bad_input("The role must be \"member\", \"admin\" or \"viewer\".");
  }
  if (*wanted == role::owner) {
    return bad_input("The owner role cannot be given; invite as \"admin\" instead.");
  }
  // Viewers need no seat, so they pass even when used_seats has reached max_seats.
  if (takes_seat(*wanted) && used_seats >= max_seats) {
    return hub_error{
        409, "no free seat",
        "All " + std::to_string(max_seats) + " write seats are taken. Invite as \"viewer\", or free a seat first."};
  }
  return std::nullopt;
}

}  // namespace sorvanta::hub
