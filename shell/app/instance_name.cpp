#include "instance_name.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace sorvanta {
namespace {

// FNV-1a: a stable spelling of the path that fits in a bus name; not a secret.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

std::string vault_folder(const char* sorvanta_vault, const char* home, const std::string& cwd) {
  namespace fs = std::filesystem;
  fs::path path;
  if (sorvanta_vault != nullptr && *sorvanta_vault != '\0')
    path = fs::path(cwd) / sorvanta_vault;  // an absolute value replaces cwd
  else
    path = fs::path(home != nullptr ? home : "") / "Sorvanta";
  std::error_code failed;
  fs::path resolved = fs::weakly_canonical(path, failed);
  if (failed) resolved = path.lexically_normal();
  std::string text = resolved.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string instance_name(const char* identifier, const std::string& vault) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fnv1a(vault)));
  return std::string(identifier) + ".vault" + digits;
}

}  // namespace sorvanta
