#include "interpreter_candidates.h"

// A test build of the launcher puts the fixed places under its working directory ("."), so that
// its tests decide which of them exist instead of the machine's own Node.js installations.
#ifndef SORVANTA_INTERPRETER_ROOT
#define SORVANTA_INTERPRETER_ROOT ""
#endif

namespace sorvanta::launcher {

std::size_t interpreter_candidates(const char* node_bin_env, const char* (&out)[max_interpreter_candidates]) {
  static const char* const fixed[] = {
      SORVANTA_INTERPRETER_ROOT "/opt/homebrew/Cellar/node/26.13.0_2/bin/node",
      SORVANTA_INTERPRETER_ROOT "/opt/homebrew/bin/node", SORVANTA_INTERPRETER_ROOT "/usr/local/bin/node",
      "node",  // looked up in PATH
  };
  std::size_t count = 0;
  if (node_bin_env != nullptr && node_bin_env[0] != '\0') out[count++] = node_bin_env;
  for (const char* candidate : fixed) out[count++] = candidate;
  return count;
}

}  // namespace sorvanta::launcher
