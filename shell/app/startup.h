#pragma once
// The shell's start-up, run and exit sequence, the same on every platform.
#include "app_config.h"
#include "asset_table.h"
#include "shell_platform.h"

namespace sorvanta {

// Exit status when the application cannot be assembled.
inline constexpr int fatal_status = 101;
// The context is built on a thread of its own with this stack.
inline constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;

// Answers --help and --version, hands over to the shell already running for the same vault if
// there is one, builds the application context, opens the toolkit and the window, registers the shortcut, starts the
// server, runs the loop and kills the server at the end. Returns the process exit status.
int run_shell(const app_config& config, const asset_table& assets, int argc, char** argv, shell_platform& platform);

}  // namespace sorvanta
