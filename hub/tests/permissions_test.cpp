/*
 * Tries each of five permissions with all four roles. check_permission must answer nothing when
 * allowed, and otherwise a 403 "role refused" with a non-empty hint.
 */
#include <gtest/gtest.h>

#include "core/permissions.h"

namespace sorvanta::hub {
namespace {

// Every role against every permission: allowed, or a 403 with the hint a person reads.
TEST(permissions, each_role_is_allowed_or_refused_with_a_hint) {
  struct row {
    permission asked;
    const char* name;
    bool owner, admin, member, viewer;
  };
  for (const row& r : {
           // Viewers may only read the team and fetch; posting and pushing need member or above;
           // inviting needs admin or owner.
           row{permission::read_team, "read_team", true, true, true, true},
           row{permission::fetch_repository, "fetch_repository", true, true, true, true},
           row{permission::post_journal, "post_journal", true, true, true, false},
           row{permission::push_repository, "push_repository", true, true, true, false},
           row{permission::invite_members, "invite_members", true, true, false, false},
       }) {
    for (const auto& [who, allowed] : {std::pair{role::owner, r.owner}, std::pair{role::admin, r.admin},
                                       std::pair{role::member, r.member}, std::pair{role::viewer, r.viewer}}) {
      // Names the permission and role in any failure, since every loop pass otherwise reports the
      // same line.
      SCOPED_TRACE(std::string(r.name) + " by " + std::string(role_name(who)));
      const auto refusal = check_permission(who, r.asked);
      EXPECT_EQ(!refusal, allowed);
      if (refusal) {
        EXPECT_EQ(refusal->status, 403);
        EXPECT_EQ(refusal->error, "role refused");
        EXPECT_FALSE(refusal->hint.empty());
      }
    }
  }
}

}  // namespace
}  // namespace sorvanta::hub
