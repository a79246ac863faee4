#include "hub_server.h"

#include <iostream>

#include "core/credentials.h"
#include "core/requests.h"
#include "core/token.h"
#include "server/git_http.h"
#include "server/json_reply.h"
#include "server/local_time.h"

namespace sorvanta::hub {
namespace {

using json = nlohmann::json;

// Reads a request body up to `cap` bytes; nothing when it is larger.
std::optional<std::string> read_body(const httplib::ContentReader& reader, std::size_t cap) {
  std::string body;
  bool over = false;
  reader([&](const char* data, std::size_t length) {
    if (body.size() + length > cap) {
      over = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  if (over) return std::nullopt;
  return body;
}

json member_json(const member_record& m) {
  return {{"id", m.id}, {"name", m.name}, {"email", m.email}, {"role", role_name(m.role)}, {"active", m.active}};
}

const hub_error too_large{413, "too large", "The request body is larger than the hub accepts (64 KiB)."};

}  // namespace

hub_server::hub_server(std::string data_dir, hub_store& store, shared_repo& repo)
    : m_data_dir(std::move(data_dir)), m_store(store), m_repo(repo), m_journal(store, repo) {}

void hub_server::recover() { m_journal.recover(); }

std::optional<member_record> hub_server::authenticate(const httplib::Request& req, httplib::Response& res,
                                                      bool for_git) {
  const auto now = failure_throttle::clock::now();
  if (auto wait = m_throttle.wait_needed(req.remote_addr, now)) {
    res.set_header("Retry-After", std::to_string(wait->count()));
    reply_error(
        res, {429, "too many attempts",
              "Too many wrong tokens from this address; wait " + std::to_string(wait->count()) + " s and try again."});
    return std::nullopt;
  }
  const auto token = token_from_authorization(req.get_header_value("Authorization"));
  if (!token) {
    if (for_git) res.set_header("WWW-Authenticate", "Basic realm=\"Sorvanta Hub\", charset=\"UTF-8\"");
    reply_error(
        res, {401, "token missing", "Send your member token (Authorization: Bearer svt_…; for git, as the password)."});
    return std::nullopt;
  }
  std::optional<member_record> member;
  if (looks_like_token(*token)) member = m_store.member_by_token_hash(token_hash(*token));
  if (!member) {
    m_throttle.record_failure(req.remote_addr, now);
    if (for_git) res.set_header("WWW-Authenticate", "Basic realm=\"Sorvanta Hub\", charset=\"UTF-8\"");
    reply_error(res,
                {401, "unknown token",
                 "The hub does not know this member token, or it was revoked. Ask an owner or admin for a new one."});
    return std::nullopt;
  }
  return member;
}

void hub_server::info(const httplib::Request& req, httplib::Response& res) {
  const auto me = authenticate(req, res, false);
  if (!me) return;
  const auto org = m_store.org();
  json members = json::array();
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
  if (notes != m_notes_json_source) {
    json list = json::array();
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
  if (!authenticate(req, res, false)) return;
  const auto today = now_local().day;
  json journal = json::array();
  for (const auto& e : m_store.journal_of_day(today)) {
    journal.push_back({{"time", e.time}, {"project", e.project}, {"text", e.text}, {"author", e.author}});
  }
  // The notes part is cached as text and only rebuilt after the repository changed.
  res.status = 200;
  res.set_content(
      "{\"date\":\"" + today + "\",\"todayJournals\":" + dump_json(journal) + ",\"notes\":" + notes_json() + "}",
      "application/json; charset=utf-8");
}

void hub_server::post_journal(const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
  const auto me = authenticate(req, res, false);
  if (!me) return;
  if (!can_write(me->role)) {
    reply_error(res, {403, "role refused", "Viewers read the team journal but cannot post to it."});
    return;
  }
  const auto body = read_body(reader, max_api_body_bytes);
  if (!body) return reply_error(res, too_large);
  auto parsed = parse_journal_post(*body);
  if (auto* e = std::get_if<hub_error>(&parsed)) return reply_error(res, *e);
  const auto& post = std::get<journal_post>(parsed);
  const auto now = now_local();
  // Stored and synced before the answer: from then on the post survives a crash.
  m_journal.submit({me->id, now.day, now.time, post.project, post.text, now.unix_time, now.tz_offset});
  reply_json(res, 201,
             {{"ok", true},
              {"entry", {{"time", now.time}, {"project", post.project}, {"text", post.text}, {"author", me->name}}}});
}

void hub_server::invite(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
  const auto me = authenticate(req, res, false);
  if (!me) return;
  if (!can_invite(me->role)) {
    reply_error(res, {403, "role refused", "Only owners and admins can invite members."});
    return;
  }
  const auto body = read_body(reader, max_api_body_bytes);
  if (!body) return reply_error(res, too_large);
  auto parsed = parse_invitation(*body);
  if (auto* e = std::get_if<hub_error>(&parsed)) return reply_error(res, *e);
  const auto& inv = std::get<invitation>(parsed);
  const auto token = generate_token();
  if (!token) return reply_error(res, {500, "hub failure", "The hub could not make a random token."});
  auto added = m_store.invite(me->role, inv.name, inv.email, inv.role, token_hash(*token));
  if (auto* e = std::get_if<hub_error>(&added)) return reply_error(res, *e);
  reply_json(res, 201, {{"ok", true}, {"token", *token}, {"member", member_json(std::get<member_record>(added))}});
}

void hub_server::git(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
  const auto what = classify_git_request(req.method, req.path, req.get_param_value("service"));
  if (!what) {
    reply_error(res, {404, "not found", "The hub serves its repository at /git over git's smart HTTP protocol."});
    return;
  }
  const auto me = authenticate(req, res, true);
  if (!me) return;
  if (what->is_push && !can_write(me->role)) {
    reply_error(res, {403, "role refused", "Viewers can clone and fetch the team repository but not push to it."});
    return;
  }
  serve_git(m_repo, m_data_dir, *what, *me, req, res, reader, [this] { m_repo.changed(); });
}

void hub_server::install(httplib::Server& server) {
  server.Get("/team/info", [this](const httplib::Request& req, httplib::Response& res) { info(req, res); });
  server.Get("/team/feed", [this](const httplib::Request& req, httplib::Response& res) { feed(req, res); });
  server.Post("/team/journal", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) { post_journal(req, res, reader); });
  server.Post("/team/members", [this](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& reader) { invite(req, res, reader); });
  server.Get("/git/.*", [this](const httplib::Request& req, httplib::Response& res) { git(req, res, nullptr); });
  server.Post("/git/.*", [this](const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) { git(req, res, &reader); });
  // The library would read any body into memory before routing; only git pushes may be large,
  // so the API refuses big or unsized bodies before reading them.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.path.compare(0, 5, "/git/") == 0) return httplib::Server::HandlerResponse::Unhandled;
    const bool chunked = req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    const auto length = req.get_header_value<std::uint64_t>("Content-Length");
    if (!chunked && length <= max_api_body_bytes) return httplib::Server::HandlerResponse::Unhandled;
    reply_error(res, too_large);
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty() || res.is_chunked_content_provider_) return;
    switch (res.status) {
      case 404: return reply_error(res, {404, "not found", "The hub has no such endpoint; its API is under /team/."});
      case 405: return reply_error(res, {405, "method not allowed", "Use GET to read and POST to write."});
      case 413: return reply_error(res, too_large);
      default: return reply_error(res, {res.status, "request failed", "The hub could not read the request."});
    }
  });
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {}
    std::cerr << "sorvanta-hub: " << req.method << " " << req.path << " failed: " << what << "\n";
    reply_error(res, {500, "hub failure", "The hub failed to answer; see its log."});
  });
}

}  // namespace sorvanta::hub
