#include "bring_to_front.h"

#include <keybinder.h>

#include "accelerator.h"
#include "app/shortcut_route.h"

namespace sorvanta::gtk {
namespace {

void on_grabbed_key(const char*, void* user_data) {
  activation request;
  request.event_time = keybinder_get_current_event_time();
  static_cast<main_window*>(user_data)->bring_to_front(request);
}

}  // namespace

bool bring_to_front_shortcut::grab_on_x11(const hotkey& key) {
  keybinder_init();
  // False when another client already grabs the combination (the X server refuses a second grab).
  // keybinder also warns about that on stderr; the refusal is handled here, silently.
  const guint quiet = g_log_set_handler(
      nullptr, G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  const bool bound = keybinder_bind(keybinder_accelerator(key).c_str(), on_grabbed_key, &m_window) != FALSE;
  g_log_remove_handler(nullptr, quiet);
  return bound;
}

void bring_to_front_shortcut::register_key(const hotkey& key) {
  GtkWidget* widget = m_window.view() != nullptr ? GTK_WIDGET(m_window.view()) : nullptr;
  if (widget == nullptr) return;
  for (const shortcut_route route : shortcut_routes(display_kind_of(gtk_widget_get_display(widget)))) {
    if (route == shortcut_route::x11_grab && grab_on_x11(key)) return;
    if (route == shortcut_route::portal) {
      main_window* window = &m_window;
      m_portal =
          std::make_unique<portal_shortcut>([window](const activation& request) { window->bring_to_front(request); });
      m_portal->bind(key);  // asynchronous; a refusal ends in silence
      return;
    }
  }
}

}  // namespace sorvanta::gtk
