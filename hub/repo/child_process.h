#pragma once
// Runs a program directly (posix_spawnp, never through a shell) with an explicit environment.
#include <sys/types.h>

#include <string>
#include <vector>

namespace sorvanta::hub {

// "NAME=value" entries; nothing of the hub's own environment is passed on unless listed.
using environment = std::vector<std::string>;

struct process_result {
  int exit_code = -1;  // -1 when it could not start or died from a signal
  std::string out;
  std::string err;
};

// Runs to the end, feeding `input` to its standard input and collecting both outputs.
process_result run_process(const std::vector<std::string>& argv, const environment& env, const std::string& input = {});

// A running child whose standard output the caller reads; the owner kills and reaps it.
class streaming_child {
 public:
  // Standard input comes from `stdin_fd` (for example a spooled request body); standard error
  // goes to the hub's own.
  streaming_child(const std::vector<std::string>& argv, const environment& env, int stdin_fd);
  ~streaming_child();
  streaming_child(const streaming_child&) = delete;
  streaming_child& operator=(const streaming_child&) = delete;

  bool started() const { return m_pid > 0; }
  int out_fd() const { return m_out; }
  // Kills the child if it still runs, then waits for it; the exit code, or -1.
  int finish(bool kill_first);

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  bool m_reaped = false;
};

}  // namespace sorvanta::hub
