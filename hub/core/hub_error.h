#pragma once
// A refusal the hub answers with: an HTTP status and JSON {error, hint}, the hint being what a
// person reads in the app.
#include <string>

namespace sorvanta::hub {

struct hub_error {
  int status;
  std::string error;
  std::string hint;
};

inline hub_error bad_input(std::string hint) { return {400, "bad input", std::move(hint)}; }

}  // namespace sorvanta::hub
