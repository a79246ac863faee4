/*
 * Drives the global-shortcuts portal as a chain of asynchronous D-Bus steps on the session bus:
 * start the service, learn its owner's unique name, create a session, then bind one shortcut. Each
 * portal method replies with a request object path, and the real result comes later as a Response
 * signal there. await_response and listen_at record that path and the member function to run next
 * in m_request and m_next, and on_response runs that step once. One m_serial counter keeps every
 * token distinct. Any refusal or call error goes to give_up, which drops both subscriptions.
 */
#include "portal_shortcut.h"

#include <vector>

#include "app/portal_request.h"

namespace sorvanta::gtk {
namespace {

constexpr int call_timeout_ms = 30000;  // BindShortcuts may wait for the user to answer a dialog
constexpr const char* bus_daemon = "org.freedesktop.DBus";

// m_cancel is cancelled only in the destructor, so a cancelled reply means self may already be
// gone; each reply handler checks this before touching self.
bool cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

// A string or object-path member of an a{sv}, or "".
std::string text_member(GVariant* dict, const char* key) {
  GVariant* value = g_variant_lookup_value(dict, key, nullptr);
  if (value == nullptr) return {};
  std::string text;
  // Any other value type, such as a number, gives the empty string, the same as a missing key.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
    text = g_variant_get_string(value, nullptr);
  g_variant_unref(value);
  return text;
}

// Collects the ids the portal reports as bound; a results dictionary with no shortcuts entry of
// type a(sa{sv}) gives an empty list.
std::vector<std::string> bound_ids(GVariant* results) {
  std::vector<std::string> ids;
  GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
  if (shortcuts == nullptr) return ids;
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const char* id = nullptr;
  GVariant* details = nullptr;
  // &s borrows the id from shortcuts, so it is copied into the vector before shortcuts is
  // released; details is a new reference and is dropped on each pass.
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &details)) {
    ids.emplace_back(id);
    g_variant_unref(details);
  }
  g_variant_unref(shortcuts);
  return ids;
}

// handle_token is always set, and session_handle_token only when a token is given, which lets
// BindShortcuts pass an empty one to leave it out. The floating result is taken over by the
// g_variant_new that wraps it.
GVariant* options_with_tokens(const std::string& handle_token, const std::string& session_token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(handle_token.c_str()));
  if (!session_token.empty())
    g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(session_token.c_str()));
  return g_variant_builder_end(&options);
}

}  // namespace

// Cancelling first makes pending call replies return early; unsubscribing stops signal callbacks
// that would otherwise reach this object after it is destroyed.
portal_shortcut::~portal_shortcut() {
  g_cancellable_cancel(m_cancel.get());
  if (m_bus && m_response_watch != 0) g_dbus_connection_signal_unsubscribe(m_bus.get(), m_response_watch);
  if (m_bus && m_activated_watch != 0) g_dbus_connection_signal_unsubscribe(m_bus.get(), m_activated_watch);
}

// The key is kept for session_created, which turns it into the preferred trigger. Without a
// session bus nothing is scheduled and no callback ever runs.
void portal_shortcut::bind(const hotkey& key) {
  m_key = key;
  m_bus.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!m_bus) return;
  // Starts the portal if the bus can (it is started on demand on most desktops); then asks who
  // owns its name.
  g_dbus_connection_call(m_bus.get(), bus_daemon, "/org/freedesktop/DBus", bus_daemon, "StartServiceByName",
                         g_variant_new("(su)", portal_bus_name, 0u), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
                         call_timeout_ms, m_cancel.get(), on_service_started, this);
}

void portal_shortcut::on_service_started(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* raw_error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error);
  gerror_ptr error(raw_error);
  if (cancelled(error.get())) return;
  // The start result is not inspected: every outcome except cancellation moves on to the owner
  // lookup.
  if (reply != nullptr) g_variant_unref(reply);
  // A portal that is running but cannot be started on demand answers the next call anyway.
  auto* portal = static_cast<portal_shortcut*>(self);
  g_dbus_connection_call(portal->m_bus.get(), bus_daemon, "/org/freedesktop/DBus", bus_daemon, "GetNameOwner",
                         g_variant_new("(s)", portal_bus_name), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                         call_timeout_ms, portal->m_cancel.get(), on_owner, self);
}

void portal_shortcut::on_owner(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* raw_error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error);
  gerror_ptr error(raw_error);
  if (cancelled(error.get())) return;
  auto* portal = static_cast<portal_shortcut*>(self);
  if (reply == nullptr) return portal->give_up();  // no portal on this desktop
  const char* owner = nullptr;
  g_variant_get(reply, "(&s)", &owner);
  // m_portal becomes the unique name that on_response and on_activated compare each signal's
  // sender against.
  portal->m_portal = owner;
  g_variant_unref(reply);
  // The sender in the match rule is the owner's unique name, so the bus routes us only its
  // signals; the handler checks the sender again, since a unicast signal ignores match rules.
  portal->m_activated_watch = g_dbus_connection_signal_subscribe(
      portal->m_bus.get(), portal->m_portal.c_str(), portal_shortcuts_interface, "Activated", portal_object_path,
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, on_activated, portal, nullptr);
  portal->create_session();
}

// The request path is built from this connection's unique name and the token, and the token is
// returned so the caller puts the very same one into the call's options.
std::string portal_shortcut::await_response(const std::string& handle_token, response_step next) {
  listen_at(portal_request_path(g_dbus_connection_get_unique_name(m_bus.get()), handle_token), next);
  return handle_token;
}

// Replaces any earlier Response subscription, so at most one is live, and records the path and
// step that on_response checks.
void portal_shortcut::listen_at(const std::string& request_path, response_step next) {
  if (m_response_watch != 0) g_dbus_connection_signal_unsubscribe(m_bus.get(), m_response_watch);
  m_request = request_path;
  m_next = next;
  m_response_watch = g_dbus_connection_signal_subscribe(m_bus.get(), m_portal.c_str(), portal_request_interface,
                                                        "Response", m_request.c_str(), nullptr,
                                                        G_DBUS_SIGNAL_FLAGS_NONE, on_response, this, nullptr);
}

// Every portal call here expects a single object path reply, the request handle, which
// on_call_answered compares with the path already being listened at.
void portal_shortcut::call(const char* method, GVariant* parameters) {
  g_dbus_connection_call(m_bus.get(), m_portal.c_str(), portal_object_path, portal_shortcuts_interface, method,
                         parameters, G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, call_timeout_ms, m_cancel.get(),
                         on_call_answered, this);
}

void portal_shortcut::create_session() {
  // The session and request tokens share one serial: the first session uses 1 for both the session
  // and create_session tokens, and the bind that follows uses 2.
  const std::uint32_t serial = ++m_serial;
  const std::string session_token = portal_token("session", serial);
  // The session path is predicted from the token before the call; session_created replaces it with
  // the session_handle the portal reports when that is a valid object path.
  m_session = portal_session_path(g_dbus_connection_get_unique_name(m_bus.get()), session_token);
  // Subscribing before the call is made means a Response that arrives right after the reply is not
  // missed.
  const std::string handle_token =
      await_response(portal_token("create_session", serial), &portal_shortcut::session_created);
  call("CreateSession", g_variant_new("(@a{sv})", options_with_tokens(handle_token, session_token)));
}

void portal_shortcut::session_created(std::uint32_t code, GVariant* results) {
  // A non-zero response code means the request was refused or failed, so the chain stops here.
  if (code != 0) return give_up();
  const std::string session = text_member(results, "session_handle");
  if (g_variant_is_object_path(session.c_str())) m_session = session;

  GVariantBuilder details;
  g_variant_builder_init(&details, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&details, "{sv}", "description", g_variant_new_string("Bring Sorvanta forward"));
  g_variant_builder_add(&details, "{sv}", "preferred_trigger", g_variant_new_string(portal_trigger(m_key).c_str()));
  GVariantBuilder shortcuts;
  g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
  // One shortcut under portal_shortcut_id, whose details carry the description and the trigger
  // that portal_trigger derives from m_key.
  g_variant_builder_add(&shortcuts, "(s@a{sv})", portal_shortcut_id, g_variant_builder_end(&details));

  const std::string handle_token = await_response(portal_token("bind", ++m_serial), &portal_shortcut::bound);
  // The empty string is the parent window identifier; the options carry only the handle token.
  call("BindShortcuts", g_variant_new("(o@a(sa{sv})s@a{sv})", m_session.c_str(), g_variant_builder_end(&shortcuts), "",
                                      options_with_tokens(handle_token, "")));
}

void portal_shortcut::bound(std::uint32_t code, GVariant* results) {
  // portal_bound judges the response code together with the returned ids; a false verdict drops
  // both subscriptions.
  if (!portal_bound(code, bound_ids(results))) return give_up();
  g_dbus_connection_signal_unsubscribe(m_bus.get(), m_response_watch);  // no call is waiting any more
  m_response_watch = 0;
}

void portal_shortcut::on_call_answered(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* raw_error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &raw_error);
  gerror_ptr error(raw_error);
  if (cancelled(error.get())) return;
  auto* portal = static_cast<portal_shortcut*>(self);
  // Any call error other than cancellation abandons the chain.
  if (reply == nullptr) return portal->give_up();
  const char* handle = nullptr;
  // &o borrows the path from reply, so it is used before reply is released below.
  g_variant_get(reply, "(&o)", &handle);
  // Portals older than the handle_token rule answer at a path of their own choosing.
  if (portal->m_next != nullptr && portal->m_request != handle) portal->listen_at(handle, portal->m_next);
  g_variant_unref(reply);
}

void portal_shortcut::on_response(GDBusConnection*, const char* sender, const char* path, const char*, const char*,
                                  GVariant* parameters, gpointer self) {
  auto* portal = static_cast<portal_shortcut*>(self);
  // Only a Response from the trusted owner, at the awaited path and while a step is pending, is
  // acted on.
  if (portal->m_portal != sender || portal->m_request != path || portal->m_next == nullptr) return;
  // Checking the type first means g_variant_get below only ever sees the (ua{sv}) shape it
  // expects.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return;
  std::uint32_t code = 0;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &code, &results);
  // m_next is cleared before the step runs, so a repeated signal is ignored, and the step itself
  // may set a new m_next through await_response.
  const response_step next = portal->m_next;
  portal->m_next = nullptr;
  (portal->*next)(code, results);
  g_variant_unref(results);
}

void portal_shortcut::on_activated(GDBusConnection*, const char* sender, const char* path, const char*, const char*,
                                   GVariant* parameters, gpointer self) {
  auto* portal = static_cast<portal_shortcut*>(self);
  // Activated must come from the trusted owner at the portal's own object path; the session and
  // shortcut id are compared after parsing.
  if (portal->m_portal != sender || std::string(path) != portal_object_path) return;
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
  const char* session = nullptr;
  const char* id = nullptr;
  guint64 timestamp = 0;
  GVariant* options = nullptr;
  // options may carry an activation_token, which is copied out before options is released; a
  // missing one leaves the token empty.
  g_variant_get(parameters, "(&o&st@a{sv})", &session, &id, &timestamp, &options);
  activation request;
  request.token = text_member(options, "activation_token");
  // Only an activation for our session and our shortcut id reaches the callback; other activations
  // from the same portal are ignored.
  const bool ours = portal->m_session == session && std::string(id) == portal_shortcut_id;
  g_variant_unref(options);
  if (ours) portal->m_on_activated(request);
}

// Keeps m_bus, m_portal and m_session but removes both subscriptions and the pending step, so no
// later signal or late call reply does anything, and the shell carries on without the shortcut.
void portal_shortcut::give_up() {
  if (m_response_watch != 0) g_dbus_connection_signal_unsubscribe(m_bus.get(), m_response_watch);
  if (m_activated_watch != 0) g_dbus_connection_signal_unsubscribe(m_bus.get(), m_activated_watch);
  m_response_watch = m_activated_watch = 0;
  m_next = nullptr;
  g_debug("global-shortcuts portal: the shortcut is not bound; running without it");
}

}  // namespace sorvanta::gtk
