/*
 * Turns a request into an authorised member in two stages. authenticate consults the per-address
 * failure throttle, then looks up the token's hash in the store. require_member then checks the
 * member's role against the permission asked for. Every refusal is answered on res before nothing
 * is returned.
 */
#include "member_gate.h"

#include <string>

#include "core/credentials.h"
#include "core/token.h"

namespace sorvanta::hub {
namespace {

void challenge_git(httplib::Response& res) {
  res.set_header("WWW-Authenticate", "Basic realm=\"Sorvanta Hub\", charset=\"UTF-8\"");
}

}  // namespace

std::optional<member_record> member_gate::require_member(const httplib::Request& req, httplib::Response& res,
                                                         permission p) {
  const bool for_git = p == permission::fetch_repository || p == permission::push_repository;
  // The git flag only decides whether 401 answers carry the Basic challenge.
  auto member = authenticate(req, res, for_git);
  if (!member) return std::nullopt;
  if (auto refusal = check_permission(member->role, p)) {
    reply_error(res, *refusal);
    return std::nullopt;
  }
  return member;
}

std::optional<member_record> member_gate::authenticate(const httplib::Request& req, httplib::Response& res,
                                                       bool for_git) {
  const auto now = failure_throttle::clock::now();
  // This is checked before the token is read, so a blocked address is refused even when it
  // presents a valid token.
  if (auto wait = m_throttle.wait_needed(req.remote_addr, now)) {
    res.set_header("Retry-After", std::to_string(wait->count()));
    reply_error(
        res, {429, "too many attempts",
              "Too many wrong tokens from this address; wait " + std::to_string(wait->count()) + " s and try again."});
    return std::nullopt;
  }
  const auto token = token_from_authorization(req.get_header_value("Authorization"));
  // A missing token is not recorded as a failure; only tokens that match no member feed the
  // throttle.
  if (!token) {
    // git asks for credentials only after it receives a WWW-Authenticate challenge.
    if (for_git) challenge_git(res);
    reply_error(
        res, {401, "token missing", "Send your member token (Authorization: Bearer svt_…; for git, as the password)."});
    return std::nullopt;
  }
  std::optional<member_record> member;
  // Text that does not look like a token is never hashed or looked up, but it still counts as a
  // failure below.
  if (looks_like_token(*token)) member = m_store.member_by_token_hash(token_hash(*token));
  if (!member) {
    m_throttle.record_failure(req.remote_addr, now);
    if (for_git) challenge_git(res);
    reply_error(res,
                {401, "unknown token",
                 "The hub does not know this member token, or it was revoked. Ask an owner or admin for a new one."});
    return std::nullopt;
  }
  return member;
}

}  // namespace sorvanta::hub
