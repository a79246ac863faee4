#include "window_activation.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace sorvanta::gtk {

display_kind display_kind_of(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) return display_kind::x11;
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display)) return display_kind::wayland;
#endif
  return display_kind::other;
}

void present_window(GtkWindow* window, const activation& request) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  guint32 time = request.event_time;
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(display)) {
    if (!request.startup_id.empty()) {
      gdk_x11_display_set_startup_notification_id(display, request.startup_id.c_str());
      if (const auto launched = startup_id_time(request.startup_id)) time = *launched;
    }
    // A window manager that prevents focus stealing refuses a request without a time; the
    // server's "now" is the moment the user asked.
    if (time == GDK_CURRENT_TIME && gtk_widget_get_realized(GTK_WIDGET(window)))
      time = gdk_x11_get_server_time(gtk_widget_get_window(GTK_WIDGET(window)));
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (GDK_IS_WAYLAND_DISPLAY(display) && !request.token.empty())
    gdk_wayland_display_set_startup_notification_id(display, request.token.c_str());
#endif
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present_with_time(window, time);
  // Ends the launcher's busy cursor or spinner for the launch that asked.
  if (!request.startup_id.empty()) gdk_notify_startup_complete_with_id(request.startup_id.c_str());
}

}  // namespace sorvanta::gtk
