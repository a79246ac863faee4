#include "argument_vector.h"

namespace sorvanta::launcher {

std::vector<char*> argument_vector(char* script, int argc, char** argv) {
  std::vector<char*> args(static_cast<std::size_t>(argc > 0 ? argc : 1) + 2, nullptr);
  args[1] = script;
  for (int i = 1; i < argc; ++i) args[static_cast<std::size_t>(i) + 1] = argv[i];
  return args;  // slot 0 is filled per attempt; the last slot stays null
}

}  // namespace sorvanta::launcher
