#pragma once
// The shortcut value in keybinder's accelerator syntax ("<Alt>space").
#include <string>

#include "app/hotkey.h"

namespace sorvanta::gtk {

std::string keybinder_accelerator(const hotkey& key);

}  // namespace sorvanta::gtk
