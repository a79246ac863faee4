/*
 * Holds the hub's schema as a list of numbered migrations, of which there is one: it creates the
 * organisation row, members, token hashes and the journal. The org table's CHECK keeps it to a
 * single row with id 1, and e-mails are unique without regard to case. The partial index covers
 * only journal rows whose in_repo is still 0.
 */
#include "hub_schema.h"

namespace sorvanta::hub {
namespace {

// Version 1: the schema hubs were created with before versions were recorded.
constexpr const char* organisation_members_tokens_journal = R"sql(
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

}  // namespace

const schema_history& hub_schema() {
  // Built once, on first use; the initialisation of a function-local static is thread-safe.
  static const schema_history history{{{1, organisation_members_tokens_journal}}, "org"};
  return history;
}

}  // namespace sorvanta::hub
