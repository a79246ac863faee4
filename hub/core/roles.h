#pragma once
// Who may do what on a hub. Owner, admin and member each take one write seat; a viewer takes
// none and only reads. Owners and admins invite; nobody can be invited as owner.
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta::hub {

enum class role { owner, admin, member, viewer };

std::optional<role> parse_role(std::string_view text);
std::string_view role_name(role r);

bool takes_seat(role r);
bool can_write(role r);  // post to the journal, push to the shared repository
bool can_invite(role r);

}  // namespace sorvanta::hub
