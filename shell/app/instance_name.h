#pragma once
// One shell per user and vault: the vault the shell opens, and the bus name its one instance
// holds. A second launch for the same vault finds the name taken and hands over to the first.
#include <string>

namespace sorvanta {

// The vault the server will open, as the server finds it: $SORVANTA_VAULT (relative to `cwd`)
// when set and not empty, else "<home>/Sorvanta". Symbolic links are resolved as far as the
// path exists, so two spellings of one folder give one answer.
std::string vault_folder(const char* sorvanta_vault, const char* home, const std::string& cwd);

// "<identifier>.vault<16 hex digits>": a valid bus name whose last element stands for `vault`.
std::string instance_name(const char* identifier, const std::string& vault);

}  // namespace sorvanta
