#pragma once
// What a desktop platform does for the shell. The start-up sequence (startup.h) is the same on
// every platform and calls only these; each folder under shell/platform/ implements them once.
#include <string>

#include "app_context.h"
#include "hotkey.h"
#include "sidecar_state.h"

namespace sorvanta {

// Where the platform hands the server's standard output, chunk by chunk, on the main thread.
class output_sink {
 public:
  virtual ~output_sink() = default;
  virtual void take(std::string_view chunk) = 0;
};

// What became of this launch when it asked to be the one shell for its vault.
enum class instance_claim {
  first,        // no other shell runs for this vault: go on
  handed_over,  // another one runs and was asked to come forward: end this launch
  unshared,     // no session bus to ask: go on without the guarantee
};

class shell_platform {
 public:
  virtual ~shell_platform() = default;

  // Claims `name` on the session bus for this user and vault, before anything else opens. When
  // another shell holds it, asks that one to bring its window forward, handing on the activation
  // token this launch was given, and reports `handed_over`.
  virtual instance_claim claim_instance(const app_config& config, const std::string& name) = 0;

  // Connects to the display and the toolkit; false when there is none.
  virtual bool open_toolkit(int& argc, char**& argv, const app_config& config) = 0;

  // Creates the window `main`, its web view serving `context`'s assets under the shell's scheme,
  // and starts loading `first_page`. With `automation`, a WebDriver session may drive the view.
  virtual void create_main_window(const app_context& context, const char* first_page, bool automation) = 0;

  // Moves `main` to `url`; nothing once the window is gone.
  virtual void navigate(const std::string& url) = 0;

  // Registers the system-wide shortcut that shows `main`, gives it the focus and hands the page
  // the same key stroke (its quick bar takes it). A refusal is dropped: the shell runs on
  // without it.
  virtual void register_bring_to_front(const hotkey& key) = 0;

  // Starts `<own folder>/<config.launcher_name> app --port 0` with piped standard streams,
  // stores the child in `state`, hands its standard output to `output` and discards its
  // standard error. A failure is dropped: the window keeps the embedded UI.
  virtual void start_sidecar(const app_config& config, SidecarState& state, output_sink& output) = 0;

  // Runs the event loop until the window closes or the user quits.
  virtual void run_event_loop() = 0;
};

}  // namespace sorvanta
