#pragma once
// Whether an invitation may be issued: the inviter's role, the role asked for and the seats left.
#include <optional>
#include <string_view>

#include "hub_error.h"
#include "roles.h"

namespace sorvanta::hub {

// Nothing when the invitation may go ahead; otherwise the refusal to answer with.
// `requested` is the role text as sent, so unknown and "owner" are refused here too.
std::optional<hub_error> check_invitation(role inviter, std::string_view requested, int used_seats, int max_seats);

}  // namespace sorvanta::hub
