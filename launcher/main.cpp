// The server launcher: finds sorvanta.cjs and a Node.js interpreter, then becomes that
// interpreter (same pid, same pipes), so the shell's kill at exit reaches the server itself.
#include <libgen.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "argument_vector.h"
#include "interpreter_candidates.h"
#include "own_executable.h"
#include "script_candidates.h"

#ifndef SORVANTA_DEVELOPER_SCRIPT
#define SORVANTA_DEVELOPER_SCRIPT "sorvanta.cjs"
#endif

namespace {

using namespace sorvanta::launcher;

bool is_readable(const char* path, void*) { return access(path, R_OK) == 0; }

void resolve(const char (&exe)[path_buffer_size], char (&resolved)[path_buffer_size]) {
  std::memset(resolved, 0, sizeof resolved);
  // realpath into a caller buffer assumes PATH_MAX bytes; let it allocate and cut to our size.
  char* full = realpath(exe, nullptr);
  const char* source = full != nullptr ? full : exe;
  std::snprintf(resolved, sizeof resolved, "%s", source);
  std::free(full);
}

}  // namespace

int main(int argc, char** argv) {
  char exe[path_buffer_size];
  own_executable(exe);
  char resolved[path_buffer_size];
  resolve(exe, resolved);
  const char* dir = dirname(resolved);  // "." for an empty path

  char script[path_buffer_size];
  choose_script(dir, SORVANTA_DEVELOPER_SCRIPT, is_readable, nullptr, script);

  std::vector<char*> args = argument_vector(script, argc, argv);
  const char* candidates[max_interpreter_candidates];
  const std::size_t count = interpreter_candidates(std::getenv("SORVANTA_NODE_BIN"), candidates);
  int last_error = ENOENT;
  for (std::size_t i = 0; i < count; ++i) {
    args[0] = const_cast<char*>(candidates[i]);
    execvp(args[0], args.data());
    last_error = errno;
  }
  std::fprintf(stderr, "sorvanta sidecar failed to launch node: %s\n", std::strerror(last_error));
  return 1;
}
