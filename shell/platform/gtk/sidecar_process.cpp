#include "sidecar_process.h"

#include <gio/gio.h>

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

}  // namespace

void start_sidecar(const app_config& config, SidecarState& state, output_sink& sink) {
  const auto folder = own_folder();
  if (!folder) return;
  const std::string launcher = *folder + "/" + config.launcher_name;

  gobject_ptr<GSubprocessLauncher> spawner(g_subprocess_launcher_new(GSubprocessFlags(
      G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE)));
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
