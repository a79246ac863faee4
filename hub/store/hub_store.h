#pragma once
// The hub's records in SQLite (WAL): the organisation, members with their roles, token hashes
// and the team journal. Every write is committed (and synced) before the call returns.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/hub_error.h"
#include "core/roles.h"
#include "store/schema_migrations.h"
#include "store/sqlite_db.h"

namespace sorvanta::hub {

struct member_record {
  std::int64_t id = 0;
  std::string name;
  std::string email;
  hub::role role = role::viewer;
  bool active = true;
};

struct org_record {
  std::string name;
  int max_seats = 0;
};

struct journal_entry {
  std::string time;
  std::string project;
  std::string text;
  std::string author;
};

// A post not yet committed to the shared repository.
struct pending_post {
  std::int64_t id = 0;
  std::string day;
  std::string time;
  std::string project;
  std::string text;
  std::int64_t unix_time = 0;
  std::string tz_offset;  // "+0100"
  std::string name;
  std::string email;
};

struct new_post {
  std::int64_t member_id;
  std::string day;
  std::string time;
  std::string project;
  std::string text;
  std::int64_t unix_time;
  std::string tz_offset;
};

class hub_store {
 public:
  static constexpr const char* file_name = "hub.db";

  // Opens the database of an existing hub and brings its tables up to this build's schema; throws
  // sqlite_error when it cannot, schema_too_new when a newer sorvanta-hub wrote it.
  explicit hub_store(const std::string& path);

  // Creates the tables (every migration), the organisation and its owner (init only).
  static void create(const std::string& path, const std::string& org, int max_seats, const std::string& owner_name,
                     const std::string& owner_email, const std::string& owner_token_hash);

  org_record org();
  // The active member whose unrevoked token has this hash.
  std::optional<member_record> member_by_token_hash(const std::string& hash);
  std::vector<member_record> members();
  int used_seats();

  // Adds a member and their token hash, checking the inviter's role and the seats in the same
  // transaction, so two invitations can never both take the last seat.
  std::variant<member_record, hub_error> invite(role inviter, const std::string& name, const std::string& email,
                                                const std::string& role_text, const std::string& token_hash);
  // Marks a member inactive: their seat frees up and their tokens stop working.
  bool deactivate(const std::string& email);

  // Stores posts in one transaction (one sync for all); answers their ids in order.
  std::vector<std::int64_t> add_posts(const std::vector<new_post>& posts);
  std::vector<journal_entry> journal_of_day(const std::string& day);
  std::vector<pending_post> pending_posts();
  void mark_in_repo(const std::vector<std::int64_t>& ids);

 private:
  std::mutex m_write_mutex;
  sqlite_db m_write;
  std::mutex m_read_mutex;
  sqlite_db m_read;
};

}  // namespace sorvanta::hub
