#pragma once
// Starts the server launcher beside the shell and hands its output to the start-up sequence.
#include "app/app_config.h"
#include "app/shell_platform.h"
#include "app/sidecar_state.h"

namespace sorvanta::gtk {

// Spawns `<own folder>/<launcher> app --port 0` with piped stdin/stdout/stderr, stores the child
// in `state`, feeds its standard output to `output` and drains its standard error. Any failure
// is dropped: the window keeps the embedded UI. `output` must outlive the event loop.
void start_sidecar(const app_config& config, SidecarState& state, output_sink& output);

}  // namespace sorvanta::gtk
