/*
 * Checks the role table: what each of the four roles may do, and that parsing accepts only exact
 * names. Then runs check_invitation over a parameterised table of inviter, requested role and seat
 * counts, each with the status expected.
 */
#include <gtest/gtest.h>

#include "core/roles.h"
#include "core/seats.h"

namespace sorvanta::hub {
namespace {

TEST(roles, what_each_role_may_do) {
  struct row {
    const char* name;
    bool seat, write, invite;
  };
  for (const row& r : {row{"owner", true, true, true}, row{"admin", true, true, true}, row{"member", true, true, false},
                       row{"viewer", false, false, false}}) {
    SCOPED_TRACE(r.name);
    const auto parsed = parse_role(r.name);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(role_name(*parsed), r.name);
    EXPECT_EQ(takes_seat(*parsed), r.seat);
    EXPECT_EQ(can_write(*parsed), r.write);
    EXPECT_EQ(can_invite(*parsed), r.invite);
  }
  // Parsing is exact: different case, a trailing space, an unknown name and the empty string all
  // fail.
  for (const char* unknown : {"", "Owner", "guest", "admin "}) EXPECT_FALSE(parse_role(unknown)) << unknown;
}

// One invitation attempt: who invites, the role asked for as text, seats used and the maximum, and
// the status expected.
struct invitation_case {
  const char* name;
  role inviter;
  const char* requested;
  int used, max;
  int status;  // 0: allowed
};

// Lets gtest print a case by its name instead of raw bytes in failure output.
void PrintTo(const invitation_case& c, std::ostream* out) { *out << c.name; }

// Each invitation_case runs as its own test, named by its name field through the last argument of
// the instantiation.
class invitation_check : public testing::TestWithParam<invitation_case> {};

TEST_P(invitation_check, answers_with_the_expected_status) {
  const auto& c = GetParam();
  const auto refusal = check_invitation(c.inviter, c.requested, c.used, c.max);
  // An allowed invitation compares as status 0, so one check covers both outcomes.
  EXPECT_EQ(refusal ? refusal->status : 0, c.status);
  if (refusal) {
    EXPECT_FALSE(refusal->hint.empty());
  }
}

// A member or admin needs a free seat: 2 of 3 used is allowed, 3 of 3 gives 409. A viewer takes no
// seat, so full or over-full counts still allow it. An inviting member or viewer gets 403. Owner,
// unknown or empty roles give 400. The last case, a member asking for owner with 9 of 3 seats,
// still gives 403, so the inviter's role is checked before the requested role and the seats.
INSTANTIATE_TEST_SUITE_P(table, invitation_check,
                         testing::Values(invitation_case{"owner_invites_member", role::owner, "member", 1, 3, 0},
                                         invitation_case{"admin_invites_admin", role::admin, "admin", 2, 3, 0},
                                         invitation_case{"admin_invites_viewer", role::admin, "viewer", 3, 3, 0},
                                         invitation_case{"last_seat_taken_by_member", role::owner, "member", 2, 3, 0},
                                         invitation_case{"no_seat_left_for_member", role::owner, "member", 3, 3, 409},
                                         invitation_case{"no_seat_left_for_admin", role::admin, "admin", 5, 3, 409},
                                         invitation_case{"viewer_needs_no_seat_when_full", role::owner, "viewer", 5, 3,
                                                         0},
                                         invitation_case{"member_cannot_invite", role::member, "member", 0, 3, 403},
                                         invitation_case{"viewer_cannot_invite", role::viewer, "viewer", 0, 3, 403},
                                         invitation_case{"owner_cannot_be_given", role::owner, "owner", 0, 3, 400},
                                         invitation_case{"unknown_role", role::owner, "superuser", 0, 3, 400},
                                         invitation_case{"empty_role", role::admin, "", 0, 3, 400},
                                         invitation_case{"role_check_before_seats", role::member, "owner", 9, 3, 403}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sorvanta::hub
