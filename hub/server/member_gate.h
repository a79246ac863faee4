#pragma once
// The one way into every member call: whose token the request carries, whether their role allows
// what it asks, and for writes the checked JSON body. A request that fails a step is answered
// there, with that step's status and {error, hint}, and the handler does nothing more.
#include <httplib.h>

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "core/failure_throttle.h"
#include "core/hub_error.h"
#include "core/permissions.h"
#include "server/api_body.h"
#include "server/json_reply.h"
#include "store/hub_store.h"

namespace sorvanta::hub {

template <typename Body>
struct member_call {
  member_record member;
  Body body;
};

template <typename Body>
using body_parser = std::variant<Body, hub_error> (*)(std::string_view);

class member_gate {
 public:
  explicit member_gate(hub_store& store) : m_store(store) {}
  member_gate(const member_gate&) = delete;
  member_gate& operator=(const member_gate&) = delete;

  // The member who may do `p`, or nothing once the refusal (429, 401, 403) is answered. Calls for
  // the repository get git's Basic challenge with a 401.
  std::optional<member_record> require_member(const httplib::Request& req, httplib::Response& res, permission p);

  // The same, then the body read and parsed: nothing once a 413 or 400 is answered.
  template <typename Body>
  std::optional<member_call<Body>> require_member(const httplib::Request& req, httplib::Response& res, permission p,
                                                  const httplib::ContentReader& reader, body_parser<Body> parse) {
    auto member = require_member(req, res, p);
    if (!member) return std::nullopt;
    const auto body = read_api_body(reader);
    if (!body) {
      reply_error(res, body_too_large);
      return std::nullopt;
    }
    auto parsed = parse(*body);
    if (auto* e = std::get_if<hub_error>(&parsed)) {
      reply_error(res, *e);
      return std::nullopt;
    }
    return member_call<Body>{std::move(*member), std::get<Body>(std::move(parsed))};
  }

 private:
  // The member whose token the request carries, or nothing once the 429 or 401 is answered.
  std::optional<member_record> authenticate(const httplib::Request& req, httplib::Response& res, bool for_git);

  hub_store& m_store;
  failure_throttle m_throttle;
};

}  // namespace sorvanta::hub
