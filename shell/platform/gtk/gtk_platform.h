#pragma once
// The shell's platform on Linux: GTK 3 with WebKitGTK, keybinder or the desktop's portal for the
// global shortcut, GApplication for one instance per vault and GIO for the server child.
#include <memory>

#include "app/shell_platform.h"
#include "bring_to_front.h"
#include "compositing.h"
#include "gobject_ptr.h"
#include "main_window.h"
#include "single_instance.h"

namespace sorvanta::gtk {

class gtk_platform : public shell_platform {
 public:
  gtk_platform() = default;
  gtk_platform(const gtk_platform&) = delete;
  gtk_platform& operator=(const gtk_platform&) = delete;

  instance_claim claim_instance(const app_config& config, const std::string& name) override;
  bool open_toolkit(int& argc, char**& argv, const app_config& config) override;
  void create_main_window(const app_context& context, const char* first_page, bool automation) override;
  void navigate(const std::string& url) override;
  void register_bring_to_front(const hotkey& key) override;
  void start_sidecar(const app_config& config, SidecarState& state, output_sink& output) override;
  void run_event_loop() override;

 private:
  single_instance m_instance;
  compositing m_compositing = compositing::platform_default;  // chosen before the display opens
  gobject_ptr<WebKitWebContext> m_web_context;
  std::unique_ptr<main_window> m_window;
  std::unique_ptr<bring_to_front_shortcut> m_shortcut;  // after the window: it points at it
};

}  // namespace sorvanta::gtk
