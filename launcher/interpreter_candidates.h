#pragma once
// The Node.js interpreters the launcher tries, in order.
#include <cstddef>

namespace sorvanta::launcher {

constexpr std::size_t max_interpreter_candidates = 5;

// Fills `out` with the candidates to try: SORVANTA_NODE_BIN first when set and not empty, then
// the fixed places. Returns how many were written.
std::size_t interpreter_candidates(const char* node_bin_env, const char* (&out)[max_interpreter_candidates]);

}  // namespace sorvanta::launcher
