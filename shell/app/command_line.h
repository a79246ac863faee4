#pragma once
// The shell's own command-line words. The desktop entry starts it with none; WebKit's WebDriver
// adds --automation when it starts the shell as the browser it drives.
#include <string>
#include <vector>

namespace sorvanta {

struct command_line {
  bool show_help = false;
  bool show_version = false;
  bool automation = false;           // let a WebDriver session take over the window
  std::vector<std::string> unknown;  // ignored: the toolkit may have its own
};

// Reads argv[1..]; toolkit options must already have been taken out by the toolkit.
command_line parse_command_line(int argc, const char* const* argv);

// The text of --help.
std::string help_text(const char* executable_name, const char* product_name);

}  // namespace sorvanta
