#pragma once
// Bringing a window forward the way each GDK back end wants it: X11 with a server time (from the
// key event or a startup id), Wayland with an activation token. The only place that knows them.
#include <gtk/gtk.h>

#include <string>

#include "app/shortcut_route.h"

namespace sorvanta::gtk {

// What a request to come forward carries. Every field may be empty.
struct activation {
  guint32 event_time = GDK_CURRENT_TIME;  // X11: the key event's time
  std::string startup_id;                 // X11: a later launch's startup notification id
  std::string token;                      // Wayland: an xdg-activation token
};

display_kind display_kind_of(GdkDisplay* display);

// Shows `window` and asks for the focus with what `request` carries.
void present_window(GtkWindow* window, const activation& request);

}  // namespace sorvanta::gtk
