/*
 * Parses the arguments after the program name as a command followed by "--name value" pairs,
 * checked against the option names allowed for that command.
 */
#include "command_line.h"

namespace sorvanta::hub {

std::optional<command_line> parse_command_line(const std::vector<std::string>& args,
                                               const std::map<std::string, std::set<std::string>>& allowed,
                                               std::string& error) {
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  command_line out;
  out.command = args[0];
  const auto known = allowed.find(out.command);
  if (known == allowed.end()) {
    error = "unknown command \"" + out.command + "\"";
    return std::nullopt;
  }
  // Steps by two: args[i] is a flag and args[i+1] its value, so {"cmd", "--name", "v"} gives
  // options {"name": "v"}.
  for (std::size_t i = 1; i < args.size(); i += 2) {
    const std::string& flag = args[i];
    // "--" alone and single-dash flags fail here; names are looked up without their leading
    // dashes.
    if (flag.size() < 3 || flag.compare(0, 2, "--") != 0 || !known->second.count(flag.substr(2))) {
      error = "unknown option \"" + flag + "\" for " + out.command;
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = "option " + flag + " needs a value";
      return std::nullopt;
    }
    // emplace refuses an existing name, which catches an option given twice.
    if (!out.options.emplace(flag.substr(2), args[i + 1]).second) {
      error = "option " + flag + " is given twice";
      return std::nullopt;
    }
  }
  return out;
}

}  // namespace sorvanta::hub
