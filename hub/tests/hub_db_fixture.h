#pragma once
// Databases for the store's tests: a scratch folder removed afterwards, a look at a database's
// version and tables, and the schema exactly as hubs were created before versions were recorded.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "store/sqlite_db.h"

namespace sorvanta::hub::testing_db {

class scratch_folder {
 public:
  scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sorvanta-hub-db-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
  }
  ~scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::int64_t single_number(const std::string& path, const char* sql) {
  sqlite_db db(path, false);
  statement s(db, sql);
  s.step();
  return s.integer(0);
}

inline int user_version(const std::string& path) {
  return static_cast<int>(single_number(path, "PRAGMA user_version"));
}

inline bool has_table(const std::string& path, const std::string& table) {
  sqlite_db db(path, false);
  statement s(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
  s.bind(1, table).step();
  return s.integer(0) > 0;
}

// The tables as the hub made them before hub.db carried a schema version (user_version 0).
// Kept here word for word: it is what existing hubs hold, whatever the migrations become.
inline constexpr const char* schema_before_versions = R"sql(
CREATE TABLE org (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  name TEXT NOT NULL,
  max_seats INTEGER NOT NULL
);
CREATE TABLE members (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  role TEXT NOT NULL CHECK (role IN ('owner', 'admin', 'member', 'viewer')),
  active INTEGER NOT NULL DEFAULT 1,
  created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
);
CREATE TABLE tokens (
  id INTEGER PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members(id),
  hash TEXT NOT NULL UNIQUE,
  revoked INTEGER NOT NULL DEFAULT 0,
  created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
);
CREATE TABLE journal (
  id INTEGER PRIMARY KEY,
  member_id INTEGER NOT NULL REFERENCES members(id),
  day TEXT NOT NULL,
  time TEXT NOT NULL,
  project TEXT NOT NULL,
  text TEXT NOT NULL,
  unix_time INTEGER NOT NULL,
  tz_offset TEXT NOT NULL,
  in_repo INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX journal_by_day ON journal(day, id);
CREATE INDEX journal_pending ON journal(in_repo) WHERE in_repo = 0;
)sql";

}  // namespace sorvanta::hub::testing_db
