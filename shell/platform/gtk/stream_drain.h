#pragma once
#include <gio/gio.h>

namespace sorvanta::gtk {

// Reads `stream` to its end and discards the bytes, so a chatty child never blocks on a full
// pipe. Takes its own reference.
void drain_stream(GInputStream* stream);

}  // namespace sorvanta::gtk
