#pragma once
// Small RAII layer over SQLite: a connection and prepared statements with bound values. Values
// always go in as bound parameters, never into the SQL text.
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sorvanta::hub {

class sqlite_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class sqlite_db {
 public:
  explicit sqlite_db(const std::string& path, bool create);
  ~sqlite_db();
  sqlite_db(const sqlite_db&) = delete;
  sqlite_db& operator=(const sqlite_db&) = delete;

  sqlite3* get() const { return m_db; }
  void exec(const char* sql);

 private:
  sqlite3* m_db = nullptr;
};

class statement {
 public:
  statement(const sqlite_db& db, const char* sql);
  ~statement();
  statement(const statement&) = delete;
  statement& operator=(const statement&) = delete;

  statement& bind(int index, std::string_view text);
  statement& bind(int index, std::int64_t value);
  // True while a row is ready; false when done. Throws on failure.
  bool step();
  // Ready to run again with new bindings.
  void reset();
  std::string text(int column) const;
  std::int64_t integer(int column) const;

 private:
  sqlite3* m_db;
  sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back unless committed.
class transaction {
 public:
  explicit transaction(sqlite_db& db);
  ~transaction();
  transaction(const transaction&) = delete;
  transaction& operator=(const transaction&) = delete;
  void commit();

 private:
  sqlite_db& m_db;
  bool m_done = false;
};

}  // namespace sorvanta::hub
