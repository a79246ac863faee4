/*
 * Routes the team API and the /git paths to handlers that each first ask member_gate for an
 * authorised member, and stop when it has already answered a refusal. Reads go to hub_store,
 * journal posts go through journal_writer, and git traffic is handed to serve_git along with a
 * callback on the shared repository. The feed's notes list is cached as a JSON string, keyed by
 * the notes snapshot pointer the repository hands out. recover is meant to run once before the
 * server starts answering.
 */
#include "hub_server.h"

#include <algorithm>

#include "core/requests.h"
#include "core/token.h"
#include "server/api_guards.h"
#include "server/git_http.h"
#include "server/json_reply.h"
#include "server/local_time.h"

namespace sorvanta::hub {
namespace {

using json = nlohmann::json;

// The role goes out as its name rather than its enum value. Inactive members are listed too, with
// active set to false.
json member_json(const member_record& m) {
  return {{"id", m.id}, {"name", m.name}, {"email", m.email}, {"role", role_name(m.role)}, {"active", m.active}};
}

}  // namespace

hub_server::hub_server(std::string data_dir, hub_store& store, shared_repo& repo)
    : m_data_dir(std::move(data_dir)), m_store(store), m_repo(repo), m_gate(store), m_journal(store, repo) {}

void hub_server::recover() { m_journal.recover(); }

void hub_server::info(const httplib::Request& req, httplib::Response& res) {
  const auto me = m_gate.require_member(req, res, permission::read_team);
  if (!me) return;
  const auto org = m_store.org();
  json members = json::array();
  // Every member row is listed, active or not, while usedSeats comes from a separate count of
  // active non-viewers.
  for (const auto& m : m_store.members()) members.push_back(member_json(m));
  reply_json(res, 200,
             {{"me", {{"name", me->name}, {"email", me->email}, {"role", role_name(me->role)}}},
              {"seats",
               {{"orgName", org.name},
                {"usedSeats", m_store.used_seats()},
                {"maxSeats", org.max_seats},
                {"members", std::move(members)}}}});
}

std::string hub_server::notes_json() {
  auto notes = m_repo.notes();
  std::lock_guard lock(m_notes_json_mutex);
  // The comparison is on the shared pointer, not on the contents: a new snapshot triggers a
  // rebuild even if its notes are unchanged, and the same snapshot reuses the text. The mutex
  // covers both the comparison and the rebuild.
  if (notes != m_notes_json_source) {
    json list = json::array();
    // At most max_feed_notes (200) notes are sent: with 350 notes, only the first 200 in the
    // snapshot's order appear.
    const std::size_t count = std::min(notes->size(), max_feed_notes);
    for (std::size_t i = 0; i < count; ++i) {
      const auto& n = (*notes)[i];
      list.push_back(
          {{"id", n.id}, {"project", n.project}, {"title", n.title}, {"conclusion", n.conclusion}, {"by", n.by}});
    }
    m_notes_json = dump_json(list);
    m_notes_json_source = notes;
  }
  return m_notes_json;
}

void hub_server::feed(const httplib::Request& req, httplib::Response& res) {
  if (!m_gate.require_member(req, res, permission::read_team)) return;
  const auto today = now_local().day;
  json journal = json::array();
  for (const auto& e : m_store.journal_of_day(today)) {
    journal.push_back({{"time", e.time}, {"project", e.project}, {"text", e.text}, {"author", e.author}});
  }
  // The notes part is cached as text and only rebuilt after the repository changed.
  res.status = 200;
  // The body is assembled by hand so the cached notes text can be spliced in without being parsed
  // again. today comes from strftime as digits and dashes, so it needs no escaping.
  res.set_content(
      "{\"date\":\"" + today + "\",\"todayJournals\":" + dump_json(journal) + ",\"notes\":" + notes_json() + "}",
      "application/json; charset=utf-8");
}

void hub_server::post_journal(const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
  const auto call = m_gate.require_member(req, res, permission::post_journal, reader, &parse_journal_post);
  if (!call) return;
  const auto& [me, post] = *call;
  const auto now = now_local();
  // Stored and synced before the answer: from then on the post survives a crash.
  m_journal.submit({me.id, now.day, now.time, post.project, post.text, now.unix_time, now.tz_offset});
  reply_json(res, 201,
             {{"ok", true},
              {"entry", {{"time", now.time}, {"project", post.project}, {"text", post.text}, {"author", me.name}}}});
}

void hub_server::invite(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
  const auto call = m_gate.require_member(req, res, permission::invite_members, reader, &parse_invitation);
  if (!call) return;
  const auto& [me, inv] = *call;
  // The token is made before the store is touched, so a failure here leaves nothing behind. Only
  // its hash is stored; the plain token appears only in the 201 answer below.
  const auto token = generate_token();
  if (!token) return reply_error(res, {500, "hub failure", "The hub could not make a random token."});
  auto added = m_store.invite(me.role, inv.name, inv.email, inv.role, token_hash(*token));
  // Refusals from the store (role, seats, duplicate e-mail) are answered with their own status.
  if (auto* e = std::get_if<hub_error>(&added)) return reply_error(res, *e);
  reply_json(res, 201, {{"ok", true}, {"token", *token}, {"member", member_json(std::get<member_record>(added))}});
}

void hub_server::git(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
  // Paths and services the hub does not serve get a 404 before any token check, so they are never
  // recorded as failed attempts.
  const auto what = classify_git_request(req.method, req.path, req.get_param_value("service"));
  if (!what) {
    reply_error(res, {404, "not found", "The hub serves its repository at /git over git's smart HTTP protocol."});
    return;
  }
  // Receive-pack and its advertisement need push_repository; everything else under /git needs
  // fetch_repository.
  const auto me =
      m_gate.require_member(req, res, what->is_push ? permission::push_repository : permission::fetch_repository);
  if (!me) return;
  // The callback calls m_repo.changed() only after a receive-pack answer has been sent in full.
  serve_git(m_repo, m_data_dir, *what, *me, req, res, reader, [this] { m_repo.changed(); });
}

void hub_server::install(httplib::Server& server) {
  server.Get("/team/info", [this](const httplib::Request& req, httplib::Response& res) { info(req, res); });
  server.Get("/team/feed", [this](const httplib::Request& req, httplib::Response& res) { feed(req, res); });
  server.Post("/team/journal", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) { post_journal(req, res, reader); });
  server.Post("/team/members", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) { invite(req, res, reader); });
  // GET carries no body, so the git handler gets a null reader. POST passes its streaming reader,
  // so upload and push bodies are read as serve_git consumes them.
  server.Get("/git/.*", [this](const httplib::Request& req, httplib::Response& res) { git(req, res, nullptr); });
  server.Post("/git/.*", [this](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) { git(req, res, &reader); });
  install_api_guards(server);
}

}  // namespace sorvanta::hub
