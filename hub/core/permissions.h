#pragma once
// What a member call asks to do, and whether the member's role allows it. A refusal is the 403 the
// hub answers, its hint saying what that role may do instead.
#include <optional>

#include "hub_error.h"
#include "roles.h"

namespace sorvanta::hub {

enum class permission {
  read_team,         // the organisation, its members and the feed
  post_journal,      // add to the team journal
  invite_members,    // add a member with a token
  fetch_repository,  // clone and fetch the shared repository
  push_repository,   // push to the shared repository
};

// Nothing when `r` may do `p`; otherwise the refusal to answer with.
std::optional<hub_error> check_permission(role r, permission p);

}  // namespace sorvanta::hub
