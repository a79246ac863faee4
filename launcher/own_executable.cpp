#include "own_executable.h"

#include <cstdint>
#include <cstring>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#else
#include <unistd.h>
#endif

namespace sorvanta::launcher {

void own_executable(char (&path)[path_buffer_size]) {
  std::memset(path, 0, sizeof path);
#ifdef __APPLE__
  std::uint32_t size = sizeof path - 1;
  (void)_NSGetExecutablePath(path, &size);
  path[sizeof path - 1] = '\0';
#else
  // readlink does not terminate; the zeroed last byte does.
  (void)readlink("/proc/self/exe", path, sizeof path - 1);
#endif
}

}  // namespace sorvanta::launcher
