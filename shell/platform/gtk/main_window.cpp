/*
 * Builds the toplevel window `main` around one web view and keeps weak pointers to both. GLib
 * clears those pointers when GTK destroys the objects, so later calls do nothing. The view is
 * created and starts loading before the window exists, and destroying the window quits the main
 * loop. An accelerator group attaches Ctrl+Q to close the window and F1 to show an About dialog.
 * bring_to_front presents the window and forwards the configured key to the page.
 */
#include "main_window.h"

#include "app_icon.h"
#include "gobject_ptr.h"
#include "page_key.h"

namespace sorvanta::gtk {
namespace {

// Linux has no application menu with Quit, so Ctrl+Q closes the window the same way the close
// button does; the event loop then ends on the window's destruction.
gboolean on_quit_accelerator(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer window) {
  gtk_window_close(GTK_WINDOW(window));
  // Returning TRUE marks the key stroke as handled.
  return TRUE;
}

// Linux has no application menu with About either; F1 shows the same name and version.
gboolean on_about_accelerator(GtkAccelGroup*, GObject* window, guint, GdkModifierType, gpointer data) {
  const auto* config = static_cast<const app_config*>(data);
  gtk_show_about_dialog(GTK_WINDOW(window), "program-name", config->product_name, "version", config->version,
                        "comments", config->main_window.title, "logo", gtk_window_get_icon(GTK_WINDOW(window)), "title",
                        "About Sorvanta", nullptr);
  return TRUE;
}

void add_accelerators(GtkWidget* window, const app_config& config) {
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_accel_group_connect(accelerators, GDK_KEY_q, GDK_CONTROL_MASK, GtkAccelFlags(0),
                          g_cclosure_new(G_CALLBACK(on_quit_accelerator), window, nullptr));
  gtk_accel_group_connect(accelerators, GDK_KEY_F1, GdkModifierType(0), GtkAccelFlags(0),
                          g_cclosure_new(G_CALLBACK(on_about_accelerator), const_cast<app_config*>(&config), nullptr));
  gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
  // The window now holds its own reference to the group, so this one is released.
  g_object_unref(accelerators);
}

}  // namespace

main_window::main_window(const app_config& app, WebKitWebContext* web_context, WebKitSettings* settings,
                         bool automation, const char* first_page)
    : m_config(&app) {
  // The web process is started by the first load; everything below runs while it starts.
  m_view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "settings", settings,
                                   "is-controlled-by-automation", automation ? TRUE : FALSE, nullptr));
  // ref_sink takes over the view's floating reference, so the view lives until gtk_container_add.
  // The unref after adding leaves the window as its only owner.
  g_object_ref_sink(m_view);  // held until the window takes it
  load(first_page);

  const window_config& config = app.main_window;
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_widget_set_name(m_window, config.label);
  gtk_window_set_role(window, config.label);
  gtk_window_set_title(window, config.title);
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  // Only GDK_HINT_MIN_SIZE is passed, so the other zeroed GdkGeometry fields are ignored.
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gobject_ptr<GdkPixbuf> icon(app_icon());
  if (icon != nullptr) gtk_window_set_icon(window, icon.get());
  add_accelerators(m_window, app);

  gtk_container_add(GTK_CONTAINER(m_window), m_view);
  g_object_unref(m_view);

  // These weak pointers set m_window and m_view to null when GTK finalizes the objects. That is
  // why load, view and bring_to_front do nothing afterwards.
  g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
  g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
  g_signal_connect(m_window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(m_window);
  gtk_widget_grab_focus(m_view);
}

main_window::~main_window() {
  // Weak pointers are removed only from objects still alive, so GLib cannot later write into this
  // destroyed handle.
  if (m_view != nullptr) g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
  if (m_window != nullptr) g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
}

void main_window::load(const char* uri) {
  if (m_view != nullptr) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), uri);
}

WebKitWebView* main_window::view() const { return m_view != nullptr ? WEBKIT_WEB_VIEW(m_view) : nullptr; }

void main_window::bring_to_front(const activation& request) {
  if (m_window == nullptr) return;
  present_window(GTK_WINDOW(m_window), request);
  // The page key is sent after presenting, stamped with the activation's event time.
  send_key_to_page(m_window, m_config->bring_to_front_key, request.event_time);
}

}  // namespace sorvanta::gtk
