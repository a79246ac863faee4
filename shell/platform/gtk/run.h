#pragma once

namespace sorvanta::gtk {

// Assembles the shell, runs its event loop and returns the process exit status once it has ended.
int run(int argc, char** argv);

}  // namespace sorvanta::gtk
