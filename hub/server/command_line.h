#pragma once
// `sorvanta-hub COMMAND --option value ...`: the command and its options, checked against the
// options that command takes.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sorvanta::hub {

struct command_line {
  std::string command;
  std::map<std::string, std::string> options;  // without the leading "--"

  std::optional<std::string> get(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
  }
};

// Nothing plus `error` set when an option is unknown, repeated or has no value.
std::optional<command_line> parse_command_line(const std::vector<std::string>& args,
                                               const std::map<std::string, std::set<std::string>>& allowed,
                                               std::string& error);

}  // namespace sorvanta::hub
