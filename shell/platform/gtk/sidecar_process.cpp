#include "sidecar_process.h"

#include <gio/gio.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "gobject_ptr.h"
#include "output_reader.h"
#include "own_folder.h"
#include "stream_drain.h"

namespace sorvanta::gtk {
namespace {

// The child handle keeps the process object, and with it the write end of the child's stdin,
// which the shell never writes to but keeps open for the child's lifetime.
class subprocess_handle : public child_handle {
 public:
  explicit subprocess_handle(GSubprocess* process) : m_process(process) {}
  void kill() override { g_subprocess_force_exit(m_process.get()); }  // SIGKILL; no-op once reaped

 private:
  gobject_ptr<GSubprocess> m_process;
};

pid_t shell_pid = 0;

// Runs in the child between fork and exec, and survives the launcher's exec into Node.js: the
// server gets SIGKILL when the shell ends in any way, a SIGKILL of its own included, so no
// server outlives its window. A shell that ended before this ran is caught by its parent id.
void end_with_the_shell(gpointer) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != shell_pid) _exit(1);
}

}  // namespace

void start_sidecar(const app_config& config, SidecarState& state, output_sink& sink) {
  const auto folder = own_folder();
  if (!folder) return;
  const std::string launcher = *folder + "/" + config.launcher_name;

  gobject_ptr<GSubprocessLauncher> spawner(g_subprocess_launcher_new(GSubprocessFlags(
      G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
  shell_pid = getpid();
  g_subprocess_launcher_set_child_setup(spawner.get(), end_with_the_shell, nullptr, nullptr);
  // The same promise where there is no parent-death signal: the server stops once its standard
  // input, which the shell holds open and never writes, reaches its end.
  g_subprocess_launcher_setenv(spawner.get(), "SORVANTA_STOP_ON_STDIN_END", "1", TRUE);
  GError* raw_error = nullptr;
  GSubprocess* process =
      g_subprocess_launcher_spawn(spawner.get(), &raw_error, launcher.c_str(), "app", "--port", "0", nullptr);
  gerror_ptr error(raw_error);
  if (process == nullptr) return;

  GInputStream* output = g_subprocess_get_stdout_pipe(process);
  GInputStream* errors = g_subprocess_get_stderr_pipe(process);
  state.put(std::make_unique<subprocess_handle>(process));
  read_output(output, sink);
  drain_stream(errors);
}

}  // namespace sorvanta::gtk
