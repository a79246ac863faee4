/*
 * Maps each permission to the role test that grants it. Reading the team and fetching the
 * repository are open to every role. Each refusal is a 403 whose hint says what the role may do.
 */
#include "permissions.h"

namespace sorvanta::hub {
namespace {

hub_error role_refused(std::string hint) { return {403, "role refused", std::move(hint)}; }

}  // namespace

std::optional<hub_error> check_permission(role r, permission p) {
  switch (p) {
    case permission::read_team:
    case permission::fetch_repository: return std::nullopt;
    case permission::post_journal:
      if (can_write(r)) return std::nullopt;
      return role_refused("Viewers read the team journal but cannot post to it.");
    case permission::invite_members:
      if (can_invite(r)) return std::nullopt;
      return role_refused("Only owners and admins can invite members.");
    case permission::push_repository:
      if (can_write(r)) return std::nullopt;
      return role_refused("Viewers can clone and fetch the team repository but not push to it.");
  }
  // Reached only for a value outside the enumerators, since every listed case returns.
  return role_refused("The hub does not know what this request asks to do.");
}

}  // namespace sorvanta::hub
