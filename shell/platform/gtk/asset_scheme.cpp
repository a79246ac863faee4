/*
 * Serves requests for the shell's scheme from the asset table. answer_request resolves each WebKit
 * request, and its body goes back as a memory stream. The response has status 200, the answer's
 * media type and an Access-Control-Allow-Origin header naming the configured origin. A request
 * with no answer fails with a not-found error.
 */
#include "asset_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "app/scheme_request.h"
#include "gobject_ptr.h"

namespace sorvanta::gtk {
namespace {

void finish_with_error(WebKitURISchemeRequest* request) {
  gerror_ptr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "The embedded web UI has no page to show."));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void on_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto* context = static_cast<const app_context*>(user_data);
  auto answer = answer_request(webkit_uri_scheme_request_get_uri(request), *context->assets);
  if (!answer) return finish_with_error(request);

  // The body moves into a heap string that the GBytes owns and deletes in its free function. This
  // keeps the bytes alive after the handler returns, while WebKit still reads the stream.
  auto* body = new std::string(std::move(answer->body));
  const gsize size = body->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), size, [](gpointer owned) { delete static_cast<std::string*>(owned); }, body);
  gobject_ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  // The memory stream holds its own reference to the bytes, so this one is dropped.
  g_bytes_unref(bytes);

  gobject_ptr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer->media_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer->media_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", context->config->scheme_origin);
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* web_context, const app_context& context) {
  const char* scheme = context.config->scheme;
  // The context pointer is passed as user data with no destroy notify. on_request only reads
  // through it.
  webkit_web_context_register_uri_scheme(web_context, scheme, on_request, const_cast<app_context*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
}

}  // namespace sorvanta::gtk
