/*
 * Builds a hub.db as hubs were before schema versions, opens it with hub_store, and checks that
 * the upgrade keeps members, tokens, seats and journal rows and stamps the current version. A
 * second case stamps a version one past this build and checks that hub_store refuses it. The
 * message must name the file, and the version and rows must stay unchanged. Each test uses its own
 * scratch folder.
 */
#include <gtest/gtest.h>

#include "core/token.h"
#include "store/hub_schema.h"
#include "store/hub_store.h"
#include "tests/hub_db_fixture.h"

namespace sorvanta::hub {
namespace {

using namespace testing_db;

// Tokens are svt_ plus 32 copies of one letter, so a single letter tells each member's token
// apart.
std::string token_of(char fill) { return "svt_" + std::string(32, fill); }

// hub.db as the build before schema versions left it after init, invitations, a deactivation, a
// replaced token and three posts (one already committed to the repository): the same connection
// settings, the same tables, rows written with the statements that build used.
void make_hub_db_before_versions(const std::string& path) {
  sqlite_db db(path, true);
  // One transaction around the whole setup, so the file holds either the complete old state or
  // nothing.
  transaction t(db);
  db.exec(schema_before_versions);
  statement(db, "INSERT INTO org (id, name, max_seats) VALUES (1, ?, ?)").bind(1, "Acme").bind(2, 5).step();
  statement add_member(db, "INSERT INTO members (name, email, role) VALUES (?, ?, ?)");
  statement add_token(db, "INSERT INTO tokens (member_id, hash) VALUES (?, ?)");
  struct row {
    const char* name;
    const char* email;
    const char* role;
    char token;
  };
  std::int64_t id = 0;
  for (const row& m : {row{"Ada", "ada@example.com", "owner", 'A'}, row{"Bo", "bo@example.com", "admin", 'B'},
                       row{"Cy", "cy@example.com", "member", 'C'}, row{"Di", "di@example.com", "viewer", 'D'}}) {
    add_member.bind(1, m.name).bind(2, m.email).bind(3, m.role).step();
    add_member.reset();
    // Members get ids 1 to 4 in insertion order, so ++id pairs each token with its member: A with
    // Ada at 1, D with Di at 4.
    add_token.bind(1, ++id).bind(2, token_hash(token_of(m.token))).step();
    add_token.reset();
  }
  // Deactivates Cy, so seat counting and token lookup later leave Cy out.
  db.exec("UPDATE members SET active = 0 WHERE email = 'cy@example.com' AND role <> 'owner'");
  db.exec("UPDATE tokens SET revoked = 1 WHERE member_id = 4");
  // Di's token D is now revoked and E is added as her replacement; this is add_token's last use,
  // so it is not reset.
  add_token.bind(1, std::int64_t{4}).bind(2, token_hash(token_of('E'))).step();
  statement post(db,
                 "INSERT INTO journal (member_id, day, time, project, text, unix_time, tz_offset) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)");
  for (const new_post& p : {new_post{1, "2026-12-13", "09:00", "shared", "first", 1800000000, "+0100"},
                            new_post{2, "2026-12-13", "09:01", "shared", "second", 1800000060, "+0100"},
                            new_post{1, "2026-12-14", "00:01", "shared", "next day", 1800050000, "+0100"}}) {
    post.bind(1, p.member_id)
        .bind(2, p.day)
        .bind(3, p.time)
        .bind(4, p.project)
        .bind(5, p.text)
        .bind(6, p.unix_time)
        .bind(7, p.tz_offset)
        .step();
    post.reset();
  }
  // Post 1 counts as already in the repository, so pending_posts later lists only 2 and 3.
  db.exec("UPDATE journal SET in_repo = 1 WHERE id = 1");
  t.commit();
}

TEST(hub_store_upgrade, a_hub_made_before_schema_versions_opens_with_its_members_tokens_and_journal) {
  scratch_folder dir;
  const auto path = dir.file("hub.db");
  make_hub_db_before_versions(path);
  // A version of 0 proves the file is in the unversioned state that the migration has to recognise
  // by its tables.
  ASSERT_EQ(user_version(path), 0);

  hub_store store(path);
  EXPECT_EQ(user_version(path), hub_schema_version());

  const auto org = store.org();
  EXPECT_EQ(org.name, "Acme");
  EXPECT_EQ(org.max_seats, 5);
  std::vector<std::tuple<std::string, std::string, bool>> members;
  for (const auto& m : store.members()) members.emplace_back(m.name, std::string(role_name(m.role)), m.active);
  EXPECT_EQ(members,
            (std::vector<std::tuple<std::string, std::string, bool>>{
                {"Ada", "owner", true}, {"Bo", "admin", true}, {"Cy", "member", false}, {"Di", "viewer", true}}));
  // Two seats, Ada and Bo: Cy is inactive and Di is a viewer.
  EXPECT_EQ(store.used_seats(), 2);

  // token -> who it lets in: deactivated members and replaced tokens stay shut out.
  for (const auto& [token, who] :
       {std::pair{'A', "Ada"}, std::pair{'B', "Bo"}, std::pair{'C', ""}, std::pair{'D', ""}, std::pair{'E', "Di"}}) {
    const auto member = store.member_by_token_hash(token_hash(token_of(token)));
    // A missing member compares as an empty name, so C (inactive) and D (revoked) expect "".
    EXPECT_EQ(member ? member->name : "", who) << "token " << token;
  }

  const auto day = store.journal_of_day("2026-12-13");
  ASSERT_EQ(day.size(), 2u);
  EXPECT_EQ(day[0].text, "first");
  EXPECT_EQ(day[0].author, "Ada");
  EXPECT_EQ(day[1].text, "second");
  EXPECT_EQ(day[1].author, "Bo");
  std::vector<std::int64_t> pending;
  for (const auto& p : store.pending_posts()) pending.push_back(p.id);
  EXPECT_EQ(pending, (std::vector<std::int64_t>{2, 3})) << "the post already in the repository stays there";

  // The upgraded database takes new writes after the old rows, and opens again as it is.
  EXPECT_EQ(store.add_posts({{2, "2026-12-14", "09:00", "shared", "after", 1800080000, "+0100"}}),
            std::vector<std::int64_t>{4});
  hub_store again(path);
  // Reopening changes nothing; the day now holds the old "next day" post and the new one.
  EXPECT_EQ(again.journal_of_day("2026-12-14").size(), 2u);
  EXPECT_EQ(user_version(path), hub_schema_version());
}

TEST(hub_store_upgrade, a_database_from_a_newer_hub_is_refused_and_left_as_it_is) {
  scratch_folder dir;
  const auto path = dir.file("hub.db");
  make_hub_db_before_versions(path);
  const int newer = hub_schema_version() + 1;
  // Stamps one past this build's version on the old file; its tables stay as they were.
  sqlite_db(path, false).exec(("PRAGMA user_version = " + std::to_string(newer)).c_str());

  try {
    hub_store store(path);
    FAIL() << "opened a database from a newer hub";
  } catch (const schema_too_new& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("newer sorvanta-hub"), std::string::npos) << message;
  }
  // The refused open left both the stamp and the three journal rows as they were.
  EXPECT_EQ(user_version(path), newer);
  EXPECT_EQ(single_number(path, "SELECT count(*) FROM journal"), 3);
}

}  // namespace
}  // namespace sorvanta::hub
