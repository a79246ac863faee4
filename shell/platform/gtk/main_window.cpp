#include "main_window.h"

namespace sorvanta::gtk {
namespace {

// Linux has no application menu with Quit, so Ctrl+Q closes the window the same way the close
// button does; the event loop then ends on the window's destruction.
gboolean on_quit_accelerator(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer window) {
  gtk_window_close(GTK_WINDOW(window));
  return TRUE;
}

void add_quit_accelerator(GtkWidget* window) {
  GtkAccelGroup* accelerators = gtk_accel_group_new();
  gtk_accel_group_connect(accelerators, GDK_KEY_q, GDK_CONTROL_MASK, GtkAccelFlags(0),
                          g_cclosure_new(G_CALLBACK(on_quit_accelerator), window, nullptr));
  gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
  g_object_unref(accelerators);
}

}  // namespace

main_window::main_window(const window_config& config, WebKitWebContext* web_context,
                         WebKitSettings* settings, GdkPixbuf* icon) {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(m_window);
  gtk_widget_set_name(m_window, config.label);
  gtk_window_set_role(window, config.label);
  gtk_window_set_title(window, config.title);
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  if (icon != nullptr) gtk_window_set_icon(window, icon);
  add_quit_accelerator(m_window);

  m_view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context, "settings",
                                   settings, nullptr));
  gtk_container_add(GTK_CONTAINER(m_window), m_view);

  g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
  g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
  g_signal_connect(m_window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(m_window);
  gtk_widget_grab_focus(m_view);
}

main_window::~main_window() {
  if (m_view != nullptr) g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
  if (m_window != nullptr)
    g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
}

void main_window::load(const char* uri) {
  if (m_view != nullptr) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view), uri);
}

void main_window::bring_to_front(guint32 event_time) {
  if (m_window == nullptr) return;
  gtk_widget_show(m_window);
  gtk_window_present_with_time(GTK_WINDOW(m_window), event_time);
}

}  // namespace sorvanta::gtk
