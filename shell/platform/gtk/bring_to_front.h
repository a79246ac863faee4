#pragma once
// The system-wide shortcut that brings `main` forward: a key grab on X11, the desktop's
// global-shortcuts portal on Wayland or when the grab is refused.
#include <memory>

#include "app/hotkey.h"
#include "main_window.h"
#include "portal_shortcut.h"

namespace sorvanta::gtk {

class bring_to_front_shortcut {
 public:
  explicit bring_to_front_shortcut(main_window& window) : m_window(window) {}
  bring_to_front_shortcut(const bring_to_front_shortcut&) = delete;
  bring_to_front_shortcut& operator=(const bring_to_front_shortcut&) = delete;

  // Tries each route for this display in turn. When all of them fail the shell runs on without
  // the shortcut, silently.
  void register_key(const hotkey& key);

 private:
  bool grab_on_x11(const hotkey& key);

  main_window& m_window;
  std::unique_ptr<portal_shortcut> m_portal;
};

}  // namespace sorvanta::gtk
