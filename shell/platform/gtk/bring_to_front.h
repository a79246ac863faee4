#pragma once
// The system-wide shortcut that shows `main` and gives it the focus.
#include <string>

#include "main_window.h"

namespace sorvanta::gtk {

// `accelerator` in keybinder's syntax. A refused registration is dropped: the shell runs on
// without the shortcut.
void register_bring_to_front(const std::string& accelerator, main_window& window);

}  // namespace sorvanta::gtk
