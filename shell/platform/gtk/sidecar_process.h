#pragma once
// Starts the server launcher beside the shell and follows its announcements.
#include "app/app_config.h"
#include "app/sidecar_state.h"
#include "main_window.h"

namespace sorvanta::gtk {

// Spawns `<own folder>/<launcher> app --port 0` with piped stdin/stdout/stderr, stores the child
// in `state` and starts reading its output. Any failure is dropped: the window keeps the
// embedded UI. `window` must outlive the event loop.
void start_sidecar(const app_config& config, SidecarState& state, main_window& window);

}  // namespace sorvanta::gtk
