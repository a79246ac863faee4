/*
 * Walks a database forward through the numbered migrations of a schema_history, one step per loop
 * pass, and answers the version it started from. Each pass opens an immediate transaction,
 * re-reads user_version, applies at most one migration and stamps the new number before
 * committing. A crash or a second process therefore only ever sees a whole version. A user_version
 * of 0 with the marker table present counts as version 1, so such a database is stamped rather
 * than rebuilt.
 */
#include "schema_migrations.h"

namespace sorvanta::hub {
namespace {

int user_version(const sqlite_db& db) {
  statement s(db, "PRAGMA user_version");
  s.step();
  return static_cast<int>(s.integer(0));
}

bool has_table(const sqlite_db& db, const std::string& table) {
  statement s(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
  s.bind(1, table).step();
  return s.integer(0) > 0;
}

// The version a database is at: its user_version, or 1 for a hub from before versions.
int schema_version(const sqlite_db& db, const schema_history& history) {
  const int recorded = user_version(db);
  // Example: user_version 0 with the marker table present gives 1. With an empty marker or no such
  // table, a fresh database stays at 0 and runs migration 1.
  if (recorded == 0 && !history.unversioned_marker.empty() && has_table(db, history.unversioned_marker)) return 1;
  return recorded;
}

}  // namespace

int migrate(sqlite_db& db, const schema_history& history, const std::string& name) {
  const int newest = history.newest();
  int found = -1;
  while (true) {
    transaction t(db);
    const int recorded = user_version(db);
    int version = schema_version(db, history);
    // Set on the first pass only, so the answer is the version before this call changed anything,
    // not a number it wrote itself.
    if (found < 0) found = version;
    if (version > newest) {
      throw schema_too_new(name + " is at schema version " + std::to_string(version) +
                           ", written by a newer sorvanta-hub; this one knows versions up to " +
                           std::to_string(newest) +
                           ". Run the newer sorvanta-hub, or restore a backup made by this one.");
    }
    if (version < 0)
      throw sqlite_error(name + " has schema version " + std::to_string(version) + ", which no hub writes.");
    if (version < newest) {
      // The list counts up from 1, so index version holds the step to version+1: at version 0,
      // index 0 holds migration 1.
      const migration& next = history.migrations[static_cast<std::size_t>(version)];
      if (next.version != version + 1) throw std::logic_error("schema migrations must count up from 1 without gaps");
      try {
        db.exec(next.sql);
      } catch (const sqlite_error& e) {
        throw sqlite_error("upgrading " + name + " to schema version " + std::to_string(next.version) +
                           " failed: " + e.what());
      }
      version = next.version;
    }
    // Example: an unversioned hub, newest 1, reads as version 1 with recorded 0, so it is stamped
    // 1. The next pass finds 1 == 1 and returns found, which is 1.
    if (version == recorded) return found;  // nothing to do; the empty transaction rolls back
    // A number, never outside text: PRAGMA takes no bound parameters.
    db.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
    t.commit();
  }
}

}  // namespace sorvanta::hub
