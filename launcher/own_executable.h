#pragma once
// Path of the running executable, as the system reports it.
#include "script_candidates.h"

namespace sorvanta::launcher {

// Leaves `path` empty (all zero) when the system cannot tell.
void own_executable(char (&path)[path_buffer_size]);

}  // namespace sorvanta::launcher
