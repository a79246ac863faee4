// Stand-in for the desktop's global-shortcuts portal, on a test's private session bus: it owns
// the portal's name, answers CreateSession and BindShortcuts the way the portal does (a Request
// path made from the caller's name and its handle_token, then a Response signal there), and logs
// each call as a JSON line on stdout. Commands on stdin, one a line:
//   press  emit Activated for the bound shortcut, to the session's owner
//   spoof  the same signal from a second connection that does not own the portal's name
// Usage: standin_portal accept|refuse   (refuse: the user declines the binding, response 1)
#include <gio/gio.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Plays the global-shortcuts portal for one client at a time: on_call answers both methods and
// keeps who opened the session, its path and the last bound shortcut id in file-level state.
// on_command reads that state to send Activated, so press and spoof mean something only after
// CreateSession and BindShortcuts have run. main registers the object, takes the portal's name and
// only then starts reading stdin, all on one GLib main loop.
const char* introspection = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
  </interface>
</node>)xml";

// Set once in main from argv and read by on_call to choose the Response code.
bool refuse = false;
GDBusConnection* bus = nullptr;
std::string client;   // unique name of the session's owner
std::string session;  // its session path
// Last id seen in BindShortcuts; Activated names this one shortcut.
std::string shortcut_id;

// Turns a unique name into a path element the way the portal's Request paths do: ":1.42" loses its
// colon and its dot becomes an underscore, giving "1_42".
std::string sender_element(const char* unique_name) {
  std::string element(unique_name[0] == ':' ? unique_name + 1 : unique_name);
  for (char& c : element)
    if (c == '.') c = '_';
  return element;
}

// Empty text when the key is absent, so the JSON log and the paths still get a value.
std::string option(GVariant* options, const char* key) {
  const char* value = nullptr;
  return g_variant_lookup(options, key, "&s", &value) ? value : "";
}

// A JSON string; the values here are bus names, paths and short texts.
std::string quoted(const std::string& text) {
  // g_strescape backslash-escapes quotes, backslashes and control characters, which is enough for
  // the short values logged here.
  gchar* escaped = g_strescape(text.c_str(), nullptr);
  std::string json = std::string("\"") + escaped + "\"";
  g_free(escaped);
  return json;
}

void log_line(const std::string& json) {
  std::printf("%s\n", json.c_str());
  // Flushed at once because the test reads stdout through a pipe and waits on each line.
  std::fflush(stdout);
}

// Sent to `to` alone, on the Request path the caller got back; `results` is a floating dictionary
// that g_variant_new takes over.
void respond(const std::string& to, const std::string& request, guint32 code, GVariant* results) {
  g_dbus_connection_emit_signal(bus, to.c_str(), request.c_str(), "org.freedesktop.portal.Request", "Response",
                                g_variant_new("(u@a{sv})", code, results), nullptr);
}

void on_call(GDBusConnection*, const char* sender, const char*, const char*, const char* method, GVariant* parameters,
             GDBusMethodInvocation* invocation, gpointer) {
  const std::string prefix = "/org/freedesktop/portal/desktop/";
  GVariantBuilder results;
  g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
  if (std::strcmp(method, "CreateSession") == 0) {
    GVariant* options = g_variant_get_child_value(parameters, 0);
    const std::string handle_token = option(options, "handle_token");
    const std::string session_token = option(options, "session_handle_token");
    g_variant_unref(options);
    // With sender ":1.42" and token "t1" this is /org/freedesktop/portal/desktop/request/1_42/t1.
    const std::string request = prefix + "request/" + sender_element(sender) + "/" + handle_token;
    // A later CreateSession replaces the owner and path, so press and spoof always go to the most
    // recent session.
    client = sender;
    session = prefix + "session/" + sender_element(sender) + "/" + session_token;
    log_line("{\"event\":\"CreateSession\",\"sender\":" + quoted(sender) + ",\"handle_token\":" + quoted(handle_token) +
             ",\"session_handle_token\":" + quoted(session_token) + "}");
    // The method reply goes out before the Response signal is emitted, so the caller sees the
    // request path before its answer arrives.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session.c_str()));
    respond(sender, request, 0, g_variant_builder_end(&results));
    return;
  }
  // Anything that reaches this point is handled as BindShortcuts, the only other method in the
  // introspection.
  const char* session_path = nullptr;
  GVariant* shortcuts = nullptr;
  const char* parent_window = nullptr;
  GVariant* options = nullptr;
  g_variant_get(parameters, "(&o@a(sa{sv})&s@a{sv})", &session_path, &shortcuts, &parent_window, &options);
  const std::string handle_token = option(options, "handle_token");
  const std::string request = prefix + "request/" + sender_element(sender) + "/" + handle_token;
  std::string listed;
  GVariantBuilder bound;
  g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
  GVariantIter iter;
  g_variant_iter_init(&iter, shortcuts);
  const char* id = nullptr;
  GVariant* details = nullptr;
  while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &details)) {
    // With several shortcuts the last one listed wins; press activates only that one.
    shortcut_id = id;
    listed += std::string(listed.empty() ? "" : ",") + "{\"id\":" + quoted(id) +
              ",\"description\":" + quoted(option(details, "description")) +
              ",\"preferred_trigger\":" + quoted(option(details, "preferred_trigger")) + "}";
    GVariantBuilder given;
    g_variant_builder_init(&given, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&given, "{sv}", "description", g_variant_new_string(option(details, "description").c_str()));
    // Each bound shortcut gets the same trigger text, whatever preferred_trigger asked for.
    g_variant_builder_add(&given, "{sv}", "trigger_description", g_variant_new_string("Alt+Space"));
    g_variant_builder_add(&bound, "(s@a{sv})", id, g_variant_builder_end(&given));
    g_variant_unref(details);
  }
  log_line("{\"event\":\"BindShortcuts\",\"sender\":" + quoted(sender) + ",\"session\":" + quoted(session_path) +
           ",\"known_session\":" + (session == session_path ? "true" : "false") + ",\"parent_window\":" +
           quoted(parent_window) + ",\"handle_token\":" + quoted(handle_token) + ",\"shortcuts\":[" + listed + "]}");
  g_variant_unref(shortcuts);
  g_variant_unref(options);
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
  if (refuse) {
    // The built list is dropped unused; a refusal carries code 1 and an empty results dictionary.
    g_variant_builder_clear(&bound);
    respond(sender, request, 1, g_variant_builder_end(&results));
    return;
  }
  g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
  respond(sender, request, 0, g_variant_builder_end(&results));
}

GVariant* activated_parameters(const char* token) {
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "activation_token", g_variant_new_string(token));
  // Monotonic time is in microseconds; dividing by 1000 gives the millisecond timestamp, so
  // 5,000,000 becomes 5000.
  return g_variant_new("(ost@a{sv})", session.c_str(), shortcut_id.c_str(), guint64(g_get_monotonic_time() / 1000),
                       g_variant_builder_end(&options));
}

gboolean on_command(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  // End of input, an error, or no complete line all lead to exit; the G_IO_HUP watch lets a closed
  // stdin reach this read.
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    std::exit(0);  // the test is done with us
  }
  const std::string command = g_strstrip(line);
  g_free(line);
  if (command == "press") {
    g_dbus_connection_emit_signal(bus, client.c_str(), "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                  activated_parameters("standin-token"), nullptr);
    // Flushed before "pressed" is logged, so the signal is on the bus by the time the test reads
    // the line.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    log_line("{\"event\":\"pressed\"}");
  } else if (command == "spoof") {
    // A fresh connection gets its own unique name, so this Activated comes from a sender that does
    // not own org.freedesktop.portal.Desktop.
    GDBusConnection* other =
        g_dbus_connection_new_for_address_sync(g_getenv("DBUS_SESSION_BUS_ADDRESS"),
                                               GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                    G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                               nullptr, nullptr, nullptr);
    g_dbus_connection_emit_signal(other, client.c_str(), "/org/freedesktop/portal/desktop",
                                  "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                  activated_parameters("spoofed-token"), nullptr);
    g_dbus_connection_flush_sync(other, nullptr, nullptr);
    // A round trip through the bus: the spoofed signal has been routed before it answers.
    GVariant* id =
        g_dbus_connection_call_sync(other, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "GetId", nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (id != nullptr) g_variant_unref(id);
    g_object_unref(other);
    log_line("{\"event\":\"spoofed\"}");
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  refuse = argc > 1 && std::strcmp(argv[1], "refuse") == 0;
  GError* error = nullptr;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "standin_portal: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, nullptr);
  // Only method calls are handled; the object has no properties to get or set.
  const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
  // Registered before the name is requested, so no call can arrive for a path that is not there
  // yet.
  g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable, nullptr,
                                    nullptr, nullptr);
  GVariant* owned = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  guint32 reply = 0;
  if (owned != nullptr) g_variant_get(owned, "(u)", &reply);
  // Reply 1 means this connection is now the primary owner; a failed call leaves reply at 0 and
  // also ends here.
  if (reply != 1) {
    std::fprintf(stderr, "standin_portal: could not own the portal's name\n");
    return 1;
  }
  // Logs the owner's unique name so the test can check which sender a received Activated signal
  // came from.
  log_line("{\"event\":\"ready\",\"owner\":" + quoted(g_dbus_connection_get_unique_name(bus)) + "}");
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), on_command, nullptr);
  // The loop never returns; the process ends in on_command when stdin closes.
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}
