#pragma once
// The argument vector handed to the interpreter: slot 0 the interpreter, slot 1 the script, then
// the launcher's own arguments after its name, then the terminating null entry.
#include <vector>

namespace sorvanta::launcher {

std::vector<char*> argument_vector(char* script, int argc, char** argv);

}  // namespace sorvanta::launcher
