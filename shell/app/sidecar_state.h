#pragma once
// The shell's one piece of state: a lock-guarded slot holding at most one running server child.
#include <memory>
#include <mutex>

namespace sorvanta {

// A started server process. Dropping a handle releases it without stopping the process.
class child_handle {
 public:
  virtual ~child_handle() = default;
  // Sends SIGKILL without waiting; does nothing once the child has ended.
  virtual void kill() = 0;
};

class SidecarState {
 public:
  SidecarState() = default;
  SidecarState(const SidecarState&) = delete;
  SidecarState& operator=(const SidecarState&) = delete;

  // Stores `child`; a handle held before is released, not killed.
  void put(std::unique_ptr<child_handle> child);

  // Takes the handle out of the slot and kills it; the slot is left empty. Does not wait.
  void kill_on_exit();

  bool holds_child();

 private:
  std::mutex m_lock;
  std::unique_ptr<child_handle> m_child;
};

}  // namespace sorvanta
