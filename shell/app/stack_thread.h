#pragma once
#include <cstddef>
#include <functional>

namespace sorvanta {

// Runs `work` on a new thread with a stack of `stack_bytes` and waits for it to finish.
// Returns false when no such thread could be created.
bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work);

}  // namespace sorvanta
