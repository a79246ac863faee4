#pragma once
// Keeps a database's tables in step with the build: numbered migrations, the version recorded in
// SQLite's user_version, each migration committed together with its new version number.
#include <stdexcept>
#include <string>
#include <vector>

#include "store/sqlite_db.h"

namespace sorvanta::hub {

struct migration {
  int version;  // 1, 2, … in order, without gaps
  const char* sql;
};

struct schema_history {
  std::vector<migration> migrations;
  // A table that version 1 creates. Found in a database whose user_version is 0, it marks one made
  // before versions were recorded: that database holds version 1 as it is and is only stamped.
  std::string unversioned_marker;

  int newest() const { return migrations.empty() ? 0 : migrations.back().version; }
};

// A database written by a newer build than this one: it is left untouched.
class schema_too_new : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Brings the database up to history.newest(), one transaction per migration, and answers the
// version it found. Safe when several processes open the database at once: each step re-reads
// the version under the write lock. Throws schema_too_new, or sqlite_error naming the migration
// that failed (its transaction rolled back, the version before it kept). `name` is for messages.
int migrate(sqlite_db& db, const schema_history& history, const std::string& name);

}  // namespace sorvanta::hub
