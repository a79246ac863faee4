#include "bring_to_front.h"

#include <keybinder.h>

namespace sorvanta::gtk {
namespace {

void on_shortcut(const char*, void* user_data) {
  static_cast<main_window*>(user_data)->bring_to_front(keybinder_get_current_event_time());
}

}  // namespace

void register_bring_to_front(const std::string& accelerator, main_window& window) {
  keybinder_init();
  (void)keybinder_bind(accelerator.c_str(), on_shortcut, &window);
}

}  // namespace sorvanta::gtk
