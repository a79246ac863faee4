#pragma once
// Hands the page the key stroke that the system-wide shortcut took. The shortcut service keeps
// the stroke from every window, ours too, so without this the page's own Alt+Space (focus the
// quick bar) would never fire: one stroke now both brings the window forward and focuses it.
#include <gtk/gtk.h>

#include "app/hotkey.h"

namespace sorvanta::gtk {

// Sends `key` down and up to `window`'s focus widget; nothing when the keyboard has no key for it.
void send_key_to_page(GtkWidget* window, const hotkey& key, guint32 time);

}  // namespace sorvanta::gtk
