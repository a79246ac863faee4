#include "script_candidates.h"

#include <cstdio>
#include <cstring>

namespace sorvanta::launcher {

void choose_script(const char* dir, const char* developer_path, readable_test is_readable, void* user,
                   char (&script)[path_buffer_size]) {
  // A macOS bundle keeps the script in Resources; a plain install keeps it in resources/.
  static const char* const bundled[] = {"%s/../Resources/sorvanta.cjs", "%s/resources/sorvanta.cjs"};
  for (const char* pattern : bundled) {
    std::memset(script, 0, sizeof script);
    std::snprintf(script, sizeof script, pattern, dir);
    if (is_readable(script, user)) return;
  }
  std::memset(script, 0, sizeof script);
  std::snprintf(script, sizeof script, "%s", developer_path);
}

}  // namespace sorvanta::launcher
