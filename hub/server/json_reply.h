#pragma once
// JSON answers of the hub. Text that came from members' files may hold invalid UTF-8; it is
// replaced rather than failing the answer.
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "core/hub_error.h"

namespace sorvanta::hub {

inline std::string dump_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

inline void reply_json(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(dump_json(body), "application/json; charset=utf-8");
}

inline void reply_error(httplib::Response& res, const hub_error& e) {
  reply_json(res, e.status, {{"error", e.error}, {"hint", e.hint}});
}

}  // namespace sorvanta::hub
