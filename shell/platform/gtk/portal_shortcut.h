#pragma once
// The bring-to-front shortcut through the desktop's global-shortcuts portal (D-Bus, GIO): one
// session, one shortcut bound with Alt+Space as the preferred trigger, and its Activated signal
// turned into a request to come forward with the activation token the portal hands over.
//
// Safety: only signals sent by the connection that owned the portal's name when we started are
// acted on; any other client on the session bus can send a signal that looks the same.
#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/hotkey.h"
#include "gobject_ptr.h"
#include "window_activation.h"

namespace sorvanta::gtk {

class portal_shortcut {
 public:
  using action = std::function<void(const activation&)>;

  explicit portal_shortcut(action on_activated) : m_on_activated(std::move(on_activated)) {}
  ~portal_shortcut();
  portal_shortcut(const portal_shortcut&) = delete;
  portal_shortcut& operator=(const portal_shortcut&) = delete;

  // Starts the exchange and returns at once. No portal, a refused session or a refused binding
  // end it silently: the shell runs on without the shortcut.
  void bind(const hotkey& key);

 private:
  using response_step = void (portal_shortcut::*)(std::uint32_t code, GVariant* results);

  static void on_service_started(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_owner(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_call_answered(GObject* bus, GAsyncResult* result, gpointer self);
  static void on_response(GDBusConnection*, const char* sender, const char* path, const char*, const char*,
                          GVariant* parameters, gpointer self);
  static void on_activated(GDBusConnection*, const char* sender, const char* path, const char*, const char*,
                           GVariant* parameters, gpointer self);

  void create_session();
  void session_created(std::uint32_t code, GVariant* results);
  void bound(std::uint32_t code, GVariant* results);
  // Listens for the Response of the call about to be made with `handle_token`.
  std::string await_response(const std::string& handle_token, response_step next);
  void listen_at(const std::string& request_path, response_step next);
  void call(const char* method, GVariant* parameters);
  void give_up();

  action m_on_activated;
  hotkey m_key;
  gobject_ptr<GDBusConnection> m_bus;
  gobject_ptr<GCancellable> m_cancel{g_cancellable_new()};
  std::string m_portal;   // unique name of the portal's owner: the only sender we trust
  std::string m_session;  // object path of our session
  std::string m_request;  // object path of the call whose Response we wait for
  response_step m_next = nullptr;
  guint m_response_watch = 0;
  guint m_activated_watch = 0;
  std::uint32_t m_serial = 0;
};

}  // namespace sorvanta::gtk
