#include "interpreter_candidates.h"

namespace sorvanta::launcher {

std::size_t interpreter_candidates(const char* node_bin_env,
                                   const char* (&out)[max_interpreter_candidates]) {
  static const char* const fixed[] = {
      "/opt/homebrew/Cellar/node/26.13.0_2/bin/node",
      "/opt/homebrew/bin/node",
      "/usr/local/bin/node",
      "node",  // looked up in PATH
  };
  std::size_t count = 0;
  if (node_bin_env != nullptr && node_bin_env[0] != '\0') out[count++] = node_bin_env;
  for (const char* candidate : fixed) out[count++] = candidate;
  return count;
}

}  // namespace sorvanta::launcher
