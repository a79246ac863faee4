#include "gtk_platform.h"

#include <glib-unix.h>

#include <csignal>

#include "asset_scheme.h"
#include "compositing.h"
#include "sidecar_process.h"

namespace sorvanta::gtk {
namespace {

// A terminal's Ctrl+C or a session's SIGTERM ends the loop like closing the window, so the
// server child is killed on the way out instead of being orphaned.
gboolean on_stop_signal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

// WebDriver asks for a window to drive; it gets `main`, made drivable at start.
WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer window) {
  return static_cast<main_window*>(window)->view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer window) {
  const app_config& config = *static_cast<main_window*>(window)->config();
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, config.product_name);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), window);
}

}  // namespace

instance_claim gtk_platform::claim_instance(const app_config&, const std::string& name) {
  // A request that comes before the window exists finds none and changes nothing.
  m_instance.on_handover([this](const activation& request) {
    if (m_window) m_window->bring_to_front(request);
  });
  return m_instance.claim(name);
}

bool gtk_platform::open_toolkit(int& argc, char**& argv, const app_config& config) {
  g_set_prgname(config.executable_name);
  g_set_application_name(config.product_name);
  m_compositing = compositing_for_this_machine();
  return open_display_for(m_compositing, argc, argv);
}

void gtk_platform::create_main_window(const app_context& context, const char* first_page, bool automation) {
  // Ephemeral: the shell keeps no files of its own, web caches included.
  m_web_context.reset(webkit_web_context_new_ephemeral());
  // One application page from a local server: no back-forward cache (which would keep the
  // embedded copy alive after the move to the server) and small memory caches.
  webkit_web_context_set_cache_model(m_web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(m_web_context.get(), context);
  gobject_ptr<WebKitSettings> settings(webkit_settings_new());
  apply_compositing(m_compositing, settings.get());
  // Only a shell started for WebDriver may be driven; otherwise no session can attach.
  if (automation) webkit_web_context_set_automation_allowed(m_web_context.get(), TRUE);
  m_window =
      std::make_unique<main_window>(*context.config, m_web_context.get(), settings.get(), automation, first_page);
  if (automation)
    g_signal_connect(m_web_context.get(), "automation-started", G_CALLBACK(on_automation_started), m_window.get());
}

void gtk_platform::navigate(const std::string& url) {
  if (m_window) m_window->load(url.c_str());
}

void gtk_platform::register_bring_to_front(const hotkey& key) {
  if (!m_window) return;
  m_shortcut = std::make_unique<bring_to_front_shortcut>(*m_window);
  m_shortcut->register_key(key);
}

void gtk_platform::start_sidecar(const app_config& config, SidecarState& state, output_sink& output) {
  gtk::start_sidecar(config, state, output);
}

void gtk_platform::run_event_loop() {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) g_unix_signal_add(signal_number, on_stop_signal, nullptr);
  gtk_main();
}

}  // namespace sorvanta::gtk
