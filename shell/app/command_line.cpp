/*
 * Sorts each argument after the program name into one of three exact flags or the unknown list,
 * and builds the --help text from the product's names.
 */
#include "command_line.h"

#include <string_view>

namespace sorvanta {

command_line parse_command_line(int argc, const char* const* argv) {
  command_line parsed;
  for (int i = 1; i < argc; ++i) {
    // A null argv entry is read as an empty word, which lands in `unknown`.
    const std::string_view word = argv[i] != nullptr ? argv[i] : "";
    // Only whole, case-sensitive words match: "--automation=1" or "--HELP" go to `unknown`.
    if (word == "--help" || word == "-h")
      parsed.show_help = true;
    else if (word == "--version")
      parsed.show_version = true;
    else if (word == "--automation")
      parsed.automation = true;
    else
      parsed.unknown.emplace_back(word);
  }
  return parsed;
}

// The text lists only --help and --version; --automation is left out, and command_line_test checks
// that it stays out.
std::string help_text(const char* executable_name, const char* product_name) {
  std::string text;
  text += "Usage: ";
  text += executable_name;
  text += " [--help] [--version]\n\n";
  text += "Opens the ";
  text += product_name;
  text +=
      " window and starts the local server on the vault (~/Sorvanta,\n"
      "or the folder named by SORVANTA_VAULT).\n\n"
      "In the window:\n"
      "  Alt+Space       bring the window forward from anywhere\n"
      "  Ctrl+K          write a line into today's journal\n"
      "  F1              about this version\n"
      "  Ctrl+Q          quit\n\n"
      "Options:\n"
      "  --help          show this text and exit\n"
      "  --version       show the version and exit\n";
  return text;
}

}  // namespace sorvanta
