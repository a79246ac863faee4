/*
 * Keeps two connections to the same database, one for writes and one for reads, each with its own
 * mutex. Calls from many request threads are therefore serialised per connection, and reads never
 * wait on the write mutex. Every write runs in a transaction that is committed before returning.
 * Journal posts go through add_posts, are then found by pending_posts until committed to the
 * repository, and are finally flagged by mark_in_repo.
 */
#include "hub_store.h"

#include "core/seats.h"
#include "core/token.h"
#include "store/hub_schema.h"

namespace sorvanta::hub {
namespace {

// Reads five columns starting at first, in the order id, name, email, role, active. An
// unrecognised role text becomes viewer.
member_record member_from(const statement& s, int first) {
  member_record m;
  m.id = s.integer(first);
  m.name = s.text(first + 1);
  m.email = s.text(first + 2);
  m.role = parse_role(s.text(first + 3)).value_or(role::viewer);
  m.active = s.integer(first + 4) != 0;
  return m;
}

int count_seats(const sqlite_db& db) {
  // Viewers and inactive members take no seat.
  statement s(db, "SELECT count(*) FROM members WHERE active = 1 AND role <> 'viewer'");
  s.step();
  return static_cast<int>(s.integer(0));
}

}  // namespace

hub_store::hub_store(const std::string& path) : m_write(path, false), m_read(path, false) {
  // Migrations run on the write connection, before any read is served.
  migrate(m_write, hub_schema(), path);
}

void hub_store::create(const std::string& path, const std::string& org_name, int max_seats,
                       const std::string& owner_name, const std::string& owner_email,
                       const std::string& owner_token_hash) {
  sqlite_db db(path, true);
  migrate(db, hub_schema(), path);
  transaction t(db);
  statement(db, "INSERT INTO org (id, name, max_seats) VALUES (1, ?, ?)")
      .bind(1, org_name)
      .bind(2, static_cast<std::int64_t>(max_seats))
      .step();
  statement(db, "INSERT INTO members (name, email, role) VALUES (?, ?, 'owner')")
      .bind(1, owner_name)
      .bind(2, owner_email)
      .step();
  // last_insert_rowid() here refers to the owner row inserted just above, so these two statements
  // must stay adjacent.
  statement(db, "INSERT INTO tokens (member_id, hash) VALUES (last_insert_rowid(), ?)")
      .bind(1, owner_token_hash)
      .step();
  t.commit();
}

org_record hub_store::org() {
  std::lock_guard lock(m_read_mutex);
  statement s(m_read, "SELECT name, max_seats FROM org WHERE id = 1");
  // A database without the organisation row throws rather than answering empty.
  if (!s.step()) throw sqlite_error("the hub has no organisation record");
  return {s.text(0), static_cast<int>(s.integer(1))};
}

std::optional<member_record> hub_store::member_by_token_hash(const std::string& hash) {
  std::lock_guard lock(m_read_mutex);
  statement s(m_read,
              "SELECT t.hash, m.id, m.name, m.email, m.role, m.active FROM tokens t "
              "JOIN members m ON m.id = t.member_id "
              "WHERE t.hash = ? AND t.revoked = 0 AND m.active = 1");
  s.bind(1, hash);
  if (!s.step()) return std::nullopt;
  // The index found the row; the stored hash is still compared without early exit.
  if (!hashes_equal(s.text(0), hash)) return std::nullopt;
  // Column 0 is the hash, so the member's columns start at 1.
  return member_from(s, 1);
}

std::vector<member_record> hub_store::members() {
  std::lock_guard lock(m_read_mutex);
  statement s(m_read, "SELECT id, name, email, role, active FROM members ORDER BY id");
  std::vector<member_record> out;
  while (s.step()) out.push_back(member_from(s, 0));
  return out;
}

int hub_store::used_seats() {
  std::lock_guard lock(m_read_mutex);
  return count_seats(m_read);
}

std::variant<member_record, hub_error> hub_store::invite(role inviter, const std::string& name,
                                                         const std::string& email, const std::string& role_text,
                                                         const std::string& token_hash) {
  std::lock_guard lock(m_write_mutex);
  transaction t(m_write);
  // max_seats stays 0 if the organisation row is missing.
  int max_seats = 0;
  {
    statement s(m_write, "SELECT max_seats FROM org WHERE id = 1");
    if (s.step()) max_seats = static_cast<int>(s.integer(0));
  }
  // Seats are counted on the write connection inside this transaction, under the write mutex, so
  // every invitation committed earlier is included.
  if (auto refusal = check_invitation(inviter, role_text, count_seats(m_write), max_seats)) {
    return *refusal;
  }
  {
    statement s(m_write, "SELECT count(*) FROM members WHERE email = ?");
    s.bind(1, email).step();
    if (s.integer(0) > 0) {
      return hub_error{409, "member exists", email + " is already a member of this hub."};
    }
  }
  statement(m_write, "INSERT INTO members (name, email, role) VALUES (?, ?, ?)")
      .bind(1, name)
      .bind(2, email)
      .bind(3, role_text)
      .step();
  // Read from the write connection right after the member insert, before the token insert replaces
  // it.
  const std::int64_t id = sqlite3_last_insert_rowid(m_write.get());
  statement(m_write, "INSERT INTO tokens (member_id, hash) VALUES (?, ?)").bind(1, id).bind(2, token_hash).step();
  t.commit();
  // Built from the inputs rather than read back; a new member is always active.
  return member_record{id, name, email, parse_role(role_text).value_or(role::viewer), true};
}

bool hub_store::deactivate(const std::string& email) {
  std::lock_guard lock(m_write_mutex);
  transaction t(m_write);
  // Owner rows are never matched.
  statement s(m_write, "UPDATE members SET active = 0 WHERE email = ? AND role <> 'owner'");
  s.bind(1, email).step();
  // Counts the rows the UPDATE matched, so a member who was already inactive still gives true. An
  // unknown address, or an owner's, gives false.
  const bool changed = sqlite3_changes(m_write.get()) > 0;
  t.commit();
  return changed;
}

std::vector<std::int64_t> hub_store::add_posts(const std::vector<new_post>& posts) {
  std::lock_guard lock(m_write_mutex);
  transaction t(m_write);
  statement s(m_write,
              "INSERT INTO journal (member_id, day, time, project, text, unix_time, tz_offset) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)");
  // Ids come back in the order of posts; an empty list commits an empty transaction and answers an
  // empty vector.
  std::vector<std::int64_t> ids;
  for (const auto& p : posts) {
    s.bind(1, p.member_id)
        .bind(2, p.day)
        .bind(3, p.time)
        .bind(4, p.project)
        .bind(5, p.text)
        .bind(6, p.unix_time)
        .bind(7, p.tz_offset)
        .step();
    // reset lets the one prepared statement run again for the next post. The row id is then read
    // from the connection, so it still belongs to the row just inserted.
    s.reset();
    ids.push_back(sqlite3_last_insert_rowid(m_write.get()));
  }
  t.commit();
  return ids;
}

std::vector<journal_entry> hub_store::journal_of_day(const std::string& day) {
  std::lock_guard lock(m_read_mutex);
  statement s(m_read,
              "SELECT j.time, j.project, j.text, m.name FROM journal j "
              "JOIN members m ON m.id = j.member_id WHERE j.day = ? ORDER BY j.id");
  s.bind(1, day);
  std::vector<journal_entry> out;
  while (s.step()) out.push_back({s.text(0), s.text(1), s.text(2), s.text(3)});
  return out;
}

std::vector<pending_post> hub_store::pending_posts() {
  std::lock_guard lock(m_read_mutex);
  statement s(m_read,
              "SELECT j.id, j.day, j.time, j.project, j.text, j.unix_time, j.tz_offset, m.name, m.email "
              "FROM journal j JOIN members m ON m.id = j.member_id WHERE j.in_repo = 0 ORDER BY j.id");
  std::vector<pending_post> out;
  while (s.step()) {
    out.push_back(
        {s.integer(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5), s.text(6), s.text(7), s.text(8)});
  }
  return out;
}

void hub_store::mark_in_repo(const std::vector<std::int64_t>& ids) {
  std::lock_guard lock(m_write_mutex);
  transaction t(m_write);
  statement s(m_write, "UPDATE journal SET in_repo = 1 WHERE id = ?");
  // Ids that match no row update nothing.
  for (auto id : ids) {
    s.bind(1, id);
    s.step();
    s.reset();
  }
  t.commit();
}

}  // namespace sorvanta::hub
