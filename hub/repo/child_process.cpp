/*
 * Runs programs through posix_spawnp with pipes standing in for the standard streams. run_process
 * writes the whole input to the child while draining stdout and stderr in one poll loop, so no
 * side stalls on a full pipe. It then reaps the child and reports its exit code. streaming_child
 * instead puts a given descriptor on stdin and keeps the stdout read end. finish, also run by the
 * destructor, closes that end and reaps the child, killing it first when asked.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <tuple>

namespace sorvanta::hub {
namespace {

// The pointers refer to the caller's strings, so args and env must outlive the spawn. Both arrays
// end in nullptr, as posix_spawn requires.
struct spawn_args {
  std::vector<char*> argv;
  std::vector<char*> envp;
  spawn_args(const std::vector<std::string>& args, const environment& env) {
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
  }
};

// Destroys the spawn actions on every return path.
class file_actions {
 public:
  file_actions() { posix_spawn_file_actions_init(&m_actions); }
  ~file_actions() { posix_spawn_file_actions_destroy(&m_actions); }
  file_actions(const file_actions&) = delete;
  file_actions& operator=(const file_actions&) = delete;
  posix_spawn_file_actions_t* get() { return &m_actions; }

 private:
  posix_spawn_file_actions_t m_actions;
};

// Retries when interrupted. Only a normal exit gives its status; death by a signal or a wait error
// gives -1.
int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

process_result run_process(const std::vector<std::string>& argv, const environment& env, const std::string& input) {
  process_result result;
  int in[2], out[2], err[2];
  // Close-on-exec keeps every pipe end out of the child except the copies placed on 0, 1 and 2.
  if (pipe2(in, O_CLOEXEC) != 0) return result;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return result;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    return result;
  }
  file_actions actions;
  posix_spawn_file_actions_adddup2(actions.get(), in[0], 0);
  posix_spawn_file_actions_adddup2(actions.get(), out[1], 1);
  posix_spawn_file_actions_adddup2(actions.get(), err[1], 2);
  spawn_args args(argv, env);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args.argv[0], actions.get(), nullptr, args.argv.data(), args.envp.data());
  // The parent closes the child's ends at once. Otherwise the output pipes would never reach end
  // of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  int to_child = in[1], from_out = out[0], from_err = err[0];
  if (rc != 0) {
    close_fd(to_child);
    close_fd(from_out);
    close_fd(from_err);
    result.err = "could not start " + argv[0];
    return result;
  }
  // Non-blocking, so a write to a full pipe returns EAGAIN instead of stalling while the child's
  // output waits to be read.
  fcntl(to_child, F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  // With no input, stdin is closed at once so the child sees end of file.
  if (input.empty()) close_fd(to_child);
  char buffer[65536];
  while (from_out >= 0 || from_err >= 0) {
    pollfd fds[3];
    int n = 0;
    int idx_in = -1, idx_out = -1, idx_err = -1;
    if (to_child >= 0) {
      idx_in = n;
      fds[n++] = {to_child, POLLOUT, 0};
    }
    if (from_out >= 0) {
      idx_out = n;
      fds[n++] = {from_out, POLLIN, 0};
    }
    if (from_err >= 0) {
      idx_err = n;
      fds[n++] = {from_err, POLLIN, 0};
    }
    if (poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Any event, including an error or hang-up, leads to a write. A hard write error marks the
    // input as sent, so stdin is closed and no longer polled.
    if (idx_in >= 0 && fds[idx_in].revents) {
      const ssize_t w = write(to_child, input.data() + written, input.size() - written);
      if (w > 0) written += static_cast<std::size_t>(w);
      if (w < 0 && errno != EAGAIN && errno != EINTR) written = input.size();
      if (written == input.size()) close_fd(to_child);
    }
    for (auto [idx, fd, sink] :
         {std::tuple{idx_out, &from_out, &result.out}, std::tuple{idx_err, &from_err, &result.err}}) {
      if (idx < 0 || !fds[idx].revents) continue;
      // Poll reported readiness, so the read returns data or 0 at end of file. End of file, or an
      // error other than EINTR or EAGAIN, closes that stream.
      const ssize_t r = read(*fd, buffer, sizeof buffer);
      if (r > 0)
        sink->append(buffer, static_cast<std::size_t>(r));
      else if (r == 0 || (errno != EINTR && errno != EAGAIN))
        close_fd(*fd);
    }
  }
  close_fd(to_child);
  // The child is reaped only after both output pipes have closed.
  result.exit_code = wait_for(pid);
  return result;
}

// stdin_fd is duplicated onto the child's 0 and stays open for the caller. On any failure the
// constructor returns without setting m_pid or m_out.
streaming_child::streaming_child(const std::vector<std::string>& argv, const environment& env, int stdin_fd) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  file_actions actions;
  posix_spawn_file_actions_adddup2(actions.get(), stdin_fd, 0);
  posix_spawn_file_actions_adddup2(actions.get(), out[1], 1);
  spawn_args args(argv, env);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args.argv[0], actions.get(), nullptr, args.argv.data(), args.envp.data());
  // Closing the write end here lets reads of m_out reach end of file when the child exits.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return;
  }
  m_pid = pid;
  m_out = out[0];
}

// Closes the output first, then reaps at most once; later calls and a failed spawn return -1. A
// child killed here usually reports -1, because it dies by a signal.
int streaming_child::finish(bool kill_first) {
  close_fd(m_out);
  if (m_pid <= 0 || m_reaped) return -1;
  if (kill_first) kill(m_pid, SIGKILL);
  m_reaped = true;
  return wait_for(m_pid);
}

// Kills and reaps a child that was not yet finished. A child already reaped is left alone.
streaming_child::~streaming_child() { finish(true); }

}  // namespace sorvanta::hub
