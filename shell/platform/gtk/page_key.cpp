/*
 * Builds a key press and a matching release for a hotkey and feeds both straight into GTK's event
 * dispatch for the window, so the page gets the stroke as if it were typed.
 */
#include "page_key.h"

#include <initializer_list>

namespace sorvanta::gtk {
namespace {

// Maps the hotkey's key to a GDK keysym; a value with no case here falls through to
// GDK_KEY_VoidSymbol.
guint keyval_of(hotkey_key key) {
  switch (key) {
    case hotkey_key::space: return GDK_KEY_space;
  }
  return GDK_KEY_VoidSymbol;
}

// Folds the modifier flags into one mask; for example, alt plus control gives GDK_MOD1_MASK |
// GDK_CONTROL_MASK, and command maps to Super.
GdkModifierType modifiers_of(const hotkey& key) {
  int state = 0;
  if (key.alt) state |= GDK_MOD1_MASK;
  if (key.shift) state |= GDK_SHIFT_MASK;
  if (key.control) state |= GDK_CONTROL_MASK;
  if (key.command) state |= GDK_SUPER_MASK;
  return GdkModifierType(state);
}

}  // namespace

void send_key_to_page(GtkWidget* window, const hotkey& key, guint32 time) {
  GdkWindow* target = gtk_widget_get_window(window);
  if (target == nullptr) return;
  GdkDisplay* display = gtk_widget_get_display(window);
  const guint keyval = keyval_of(key.key);
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  // Finds a physical key that produces the keysym on this display's layout and copies the first
  // match's keycode and group into both events; with no match, nothing is sent.
  if (!gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count)) return;
  const GdkKeymapKey physical = keys[0];
  g_free(keys);
  GdkSeat* seat = gdk_display_get_default_seat(display);  // none on a compositor without input
  GdkDevice* keyboard = seat != nullptr ? gdk_seat_get_keyboard(seat) : nullptr;
  for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(target));
    event->key.send_event = TRUE;
    event->key.time = time;
    event->key.state = modifiers_of(key);
    event->key.keyval = keyval;
    event->key.length = 1;
    event->key.string = g_strdup(" ");
    event->key.hardware_keycode = static_cast<guint16>(physical.keycode);
    event->key.group = static_cast<guint8>(physical.group);
    if (keyboard != nullptr) gdk_event_set_device(event, keyboard);
    gtk_main_do_event(event);
    gdk_event_free(event);  // also drops the window reference and the string
  }
}

}  // namespace sorvanta::gtk
