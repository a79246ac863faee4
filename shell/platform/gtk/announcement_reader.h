#pragma once
// Reads the server's standard output line by line on the main loop and moves the window to every
// valid announced address; all other lines are dropped.
#include <gio/gio.h>

#include "main_window.h"

namespace sorvanta::gtk {

// Runs until the stream ends. Takes its own reference to `output`.
void read_announcements(GInputStream* output, main_window& window);

}  // namespace sorvanta::gtk
