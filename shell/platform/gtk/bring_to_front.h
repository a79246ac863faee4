#pragma once
// The system-wide Alt+Space shortcut that shows `main` and gives it the focus.
#include "app/app_config.h"
#include "main_window.h"

namespace sorvanta::gtk {

// A refused registration is dropped: the shell runs on without the shortcut.
void register_bring_to_front(const app_config& config, main_window& window);

}  // namespace sorvanta::gtk
