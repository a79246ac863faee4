/*
 * Runs migrate() over a table of cases. Each case seeds a scratch database from raw SQL and a
 * user_version, then closes it. It reopens the file and migrates it against a schema_history,
 * taking the branch of the switch that its expected outcome names. Afterwards it reads the stored
 * version and the table list straight from the file, so every outcome, including a throw, must
 * leave the disk in the listed state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "store/hub_schema.h"
#include "store/schema_migrations.h"
#include "tests/hub_db_fixture.h"

namespace sorvanta::hub {
namespace {

using namespace testing_db;

// At version 1 with table a already present, a database needs steps 2 and 3, so it ends at version
// 3 with tables a and b.
const schema_history three_steps{
    {{1, "CREATE TABLE a (x INTEGER)"}, {2, "CREATE TABLE b (y INTEGER)"}, {3, "ALTER TABLE a ADD COLUMN z INTEGER"}},
    "a"};
// Step 2 creates b and then inserts into a table that does not exist. The failing case expects b
// absent and version 1, so the step's CREATE must be undone with it while step 1 stays.
const schema_history second_step_fails{
    {{1, "CREATE TABLE a (x INTEGER)"}, {2, "CREATE TABLE b (y INTEGER); INSERT INTO missing VALUES (1)"}}, "a"};

enum class outcome { migrated, too_new, failed };

// One row of the table; history is held by reference to the schema the case migrates against.
struct migration_case {
  const char* name;
  const schema_history& history;
  const char* before_sql;  // the database as found
  int before_version;      // its user_version
  outcome expected;
  // Compared only for outcome::migrated; the other outcomes carry 0 here.
  int found;  // the version migrate() reports (when it returns)
  int after;  // user_version afterwards
  std::vector<const char*> tables;
  std::vector<const char*> absent_tables;
};

void PrintTo(const migration_case& c, std::ostream* out) { *out << c.name; }

class migration_runner : public testing::TestWithParam<migration_case> {};

TEST_P(migration_runner, brings_the_database_to_the_expected_version) {
  const auto& c = GetParam();
  scratch_folder dir;
  const auto path = dir.file("test.db");
  {
    // Seeding happens in its own scope, so this handle is closed before migrate() opens the file.
    sqlite_db db(path, true);
    db.exec(c.before_sql);
    db.exec(("PRAGMA user_version = " + std::to_string(c.before_version)).c_str());
  }
  {
    sqlite_db db(path, false);
    switch (c.expected) {
      case outcome::migrated: EXPECT_EQ(migrate(db, c.history, "test.db"), c.found); break;
      case outcome::too_new: {
        try {
          migrate(db, c.history, "test.db");
          // Reached only when migrate() returned instead of throwing.
          ADD_FAILURE() << "a database newer than the build was migrated";
        } catch (const schema_too_new& e) {
          const std::string message = e.what();
          // The refusal message must name the version found on disk and the newest the history
          // knows; for the newer-database case that is "schema version 2".
          EXPECT_NE(message.find("schema version " + std::to_string(c.before_version)), std::string::npos) << message;
          EXPECT_NE(message.find("up to " + std::to_string(c.history.newest())), std::string::npos) << message;
        }
        break;
      }
      // Covers both a negative stored version and a step that fails partway.
      case outcome::failed: EXPECT_THROW(migrate(db, c.history, "test.db"), sqlite_error); break;
    }
  }
  // Checked after every branch, so a refused or failed migration must leave the version as the row
  // lists it.
  EXPECT_EQ(user_version(path), c.after);
  for (const char* t : c.tables) EXPECT_TRUE(has_table(path, t)) << t;
  for (const char* t : c.absent_tables) EXPECT_FALSE(has_table(path, t)) << t;
}

// The first two rows differ only in the seeded schema. An empty database reports 0 and takes every
// step. A database holding the tables but stamped 0 reports 1 and is only stamped, which keeps its
// tables rather than rebuilding them.
INSTANTIATE_TEST_SUITE_P(
    table, migration_runner,
    testing::Values(migration_case{"fresh_database_gets_every_migration",
                                   hub_schema(),
                                   "",
                                   0,
                                   outcome::migrated,
                                   0,
                                   1,
                                   {"org", "members", "tokens", "journal"},
                                   {}},
                    migration_case{"hub_from_before_versions_is_stamped_not_rebuilt",
                                   hub_schema(),
                                   testing_db::schema_before_versions,
                                   0,
                                   outcome::migrated,
                                   1,
                                   1,
                                   {"org", "members", "tokens", "journal"},
                                   {}},
                    migration_case{"current_database_is_left_as_it_is",
                                   hub_schema(),
                                   testing_db::schema_before_versions,
                                   1,
                                   outcome::migrated,
                                   1,
                                   1,
                                   {"org", "members", "tokens", "journal"},
                                   {}},
                    migration_case{"database_newer_than_the_build_is_refused",
                                   hub_schema(),
                                   testing_db::schema_before_versions,
                                   2,
                                   outcome::too_new,
                                   0,
                                   2,
                                   {"org"},
                                   {}},
                    migration_case{
                        "negative_version_is_refused", hub_schema(), "", -1, outcome::failed, 0, -1, {}, {"org"}},
                    migration_case{"older_database_takes_the_missing_steps_in_order",
                                   three_steps,
                                   "CREATE TABLE a (x INTEGER)",
                                   1,
                                   outcome::migrated,
                                   1,
                                   3,
                                   {"a", "b"},
                                   {}},
                    migration_case{"failed_migration_rolls_back_and_keeps_the_version_before_it",
                                   second_step_fails,
                                   "",
                                   0,
                                   outcome::failed,
                                   0,
                                   1,
                                   {"a"},
                                   {"b"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sorvanta::hub
