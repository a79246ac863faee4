/*
 * Wraps the SQLite C API. It gives a read-write connection (optionally creating the file) with
 * WAL, full sync and foreign keys on, prepared statements with chained binds and column reads, and
 * an immediate transaction that rolls back from its destructor unless committed. Failures surface
 * as sqlite_error carrying SQLite's message. Statements and transactions hold the connection
 * handle or a reference to it, so the sqlite_db must outlive them.
 */
#include "sqlite_db.h"

namespace sorvanta::hub {

sqlite_db::sqlite_db(const std::string& path, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    // A failed open can still leave a handle that must be closed; a null handle means allocation
    // itself failed.
    const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    m_db = nullptr;
    throw sqlite_error("cannot open " + path + ": " + message);
  }
  // Another process (the command line) may hold the write lock for a moment.
  sqlite3_busy_timeout(m_db, 5000);
  // WAL lets feeds read while a post commits; FULL syncs the log at every commit, so whatever
  // the hub acknowledged survives a crash or power loss.
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=FULL");
  exec("PRAGMA foreign_keys=ON");
}

sqlite_db::~sqlite_db() { sqlite3_close_v2(m_db); }

void sqlite_db::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw sqlite_error(message);
  }
}

statement::statement(const sqlite_db& db, const char* sql) : m_db(db.get()) {
  if (sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
    throw sqlite_error(sqlite3_errmsg(m_db));
  }
}

statement::~statement() { sqlite3_finalize(m_stmt); }

statement& statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view may point at a temporary that is gone
  // before step().
  sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

statement& statement::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(m_stmt, index, value);
  return *this;
}

bool statement::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw sqlite_error(sqlite3_errmsg(m_db));
}

void statement::reset() {
  sqlite3_reset(m_stmt);
  // Reset alone keeps the old bindings; clearing them makes any parameter left unbound NULL on the
  // next run.
  sqlite3_clear_bindings(m_stmt);
}

std::string statement::text(int column) const {
  const auto* p = sqlite3_column_text(m_stmt, column);
  // The length comes from the column bytes, so text with embedded NULs stays whole; a NULL column
  // gives an empty string.
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(m_stmt, column)) : std::string();
}

std::int64_t statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

// IMMEDIATE takes the write lock at BEGIN, so waiting on another writer happens here under the
// busy timeout.
transaction::transaction(sqlite_db& db) : m_db(db) { m_db.exec("BEGIN IMMEDIATE"); }

transaction::~transaction() {
  // Uses the C call and ignores its result, because a destructor must not throw, even while
  // unwinding from a failed step.
  if (!m_done) sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void transaction::commit() {
  m_db.exec("COMMIT");
  // Marked done only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
  m_done = true;
}

}  // namespace sorvanta::hub
