#pragma once
// The window `main`: one web view at the full inner size. Lookups go through this handle, which
// turns empty once GTK has destroyed the window.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/app_config.h"
#include "window_activation.h"

namespace sorvanta::gtk {

class main_window {
 public:
  // Creates the web view and starts loading `first_page` before it builds and shows the window
  // around it, so the web process starts while the window is still being made. With
  // `automation` the web view is one that a WebDriver session may control.
  main_window(const app_config& config, WebKitWebContext* web_context, WebKitSettings* settings, bool automation,
              const char* first_page);
  ~main_window();
  main_window(const main_window&) = delete;
  main_window& operator=(const main_window&) = delete;

  // Each does nothing once the window is gone.
  void load(const char* uri);
  // Shows the window, asks for the focus and hands the page the shortcut's key stroke.
  void bring_to_front(const activation& request);
  WebKitWebView* view() const;
  const app_config* config() const { return m_config; }

 private:
  const app_config* m_config;
  GtkWidget* m_window = nullptr;  // weak: GTK owns toplevels
  GtkWidget* m_view = nullptr;    // weak: owned by the window
};

}  // namespace sorvanta::gtk
