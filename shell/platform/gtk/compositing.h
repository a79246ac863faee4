#pragma once
// Chooses, for this machine, whether the web view composites with the GPU, and applies it.
#include <webkit2/webkit2.h>

namespace sorvanta::gtk {

// Turns compositing off in `settings` when only a software GL renderer is there; otherwise
// leaves the web view's default. Call before the view loads its first page.
void choose_compositing_for_this_machine(WebKitSettings* settings);

}  // namespace sorvanta::gtk
