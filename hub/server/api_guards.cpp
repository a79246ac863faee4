/*
 * Installs three server callbacks: a pre-routing check that refuses API bodies with chunked
 * encoding or a Content-Length above max_api_body_bytes before any body is read, an error handler
 * that turns the library's bare status replies into JSON errors, and an exception handler that
 * logs the failure and answers 500.
 */
#include "api_guards.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>

#include "server/api_body.h"
#include "server/json_reply.h"

namespace sorvanta::hub {

void install_api_guards(httplib::Server& server) {
  // The library would read any body into memory before routing; only git pushes may be large,
  // so the API refuses big or unsized bodies before reading them.
  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    // Paths under /git/ skip this check; serve_git applies its own size limit while spooling the
    // body.
    if (req.path.compare(0, 5, "/git/") == 0) return httplib::Server::HandlerResponse::Unhandled;
    const bool chunked = req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
    const auto length = req.get_header_value<std::uint64_t>("Content-Length");
    // A missing Content-Length reads as 0 and passes, as for a GET; a chunked body is refused
    // whatever its size, since its length is unknown in advance.
    if (!chunked && length <= max_api_body_bytes) return httplib::Server::HandlerResponse::Unhandled;
    reply_error(res, body_too_large);
    // The body stays unread, so the connection is closed instead of reused.
    res.set_header("Connection", "close");
    return httplib::Server::HandlerResponse::Handled;
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // Responses a handler already filled or is streaming are left as they are.
    if (!res.body.empty() || res.is_chunked_content_provider_) return;
    switch (res.status) {
      case 404: return reply_error(res, {404, "not found", "The hub has no such endpoint; its API is under /team/."});
      case 405: return reply_error(res, {405, "method not allowed", "Use GET to read and POST to write."});
      case 413: return reply_error(res, body_too_large);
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
