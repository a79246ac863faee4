#pragma once
// Reads a child's output on the main loop, chunk by chunk, until the stream ends.
#include <gio/gio.h>

#include "app/shell_platform.h"

namespace sorvanta::gtk {

// Takes its own reference to `stream`; `sink` must outlive the reading.
void read_output(GInputStream* stream, output_sink& sink);

}  // namespace sorvanta::gtk
