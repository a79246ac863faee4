#pragma once
#include <optional>
#include <string>

namespace sorvanta::gtk {

// The folder holding the shell's own resolved executable; nothing when the system cannot tell.
std::optional<std::string> own_folder();

}  // namespace sorvanta::gtk
