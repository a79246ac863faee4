/*
 * Each method takes the same mutex, so storing, killing and querying the slot may happen on
 * different threads.
 */
#include "sidecar_state.h"

namespace sorvanta {

void SidecarState::put(std::unique_ptr<child_handle> child) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_child = std::move(child);
}

void SidecarState::kill_on_exit() {
  std::lock_guard<std::mutex> guard(m_lock);
  // Moving the handle out empties the slot, so a second call finds nothing to kill. The handle is
  // destroyed at scope end, after kill() and still under the lock.
  std::unique_ptr<child_handle> child = std::move(m_child);
  if (child) child->kill();
}

bool SidecarState::holds_child() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_child != nullptr;
}

}  // namespace sorvanta
