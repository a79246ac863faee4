/*
 * Runs the shell's whole life in a fixed order. It answers --help or --version and returns, builds
 * the application context on a thread with a large stack, claims the per-vault instance name, and
 * opens the toolkit. Next it creates the window, registers the shortcut, and starts the server
 * with a sink that follows its announcements. It then runs the event loop and kills the server.
 * Fatal steps return fatal_status; the shortcut and server steps leave their failures to the
 * platform.
 */
#include "startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "announcement_lines.h"
#include "command_line.h"
#include "instance_name.h"
#include "stack_thread.h"

namespace sorvanta {
namespace {

// Follows every valid address the server announces.
class announcement_follower : public output_sink {
 public:
  explicit announcement_follower(shell_platform& platform) : m_platform(platform) {}
  // Chunks may split lines. announcement_lines joins them, and each complete line that
  // announced_address accepts moves the window, so a URL split across two chunks still leads to
  // one navigation.
  void take(std::string_view chunk) override {
    for (const std::string& line : m_lines.feed(chunk))
      if (const auto url = announced_address(line)) m_platform.navigate(*url);
  }

 private:
  shell_platform& m_platform;
  announcement_lines m_lines;
};

// Development builds open config.development_address; all other builds open config.first_page.
const char* first_page(const app_config& config) {
#ifdef SORVANTA_DEVELOPMENT_BUILD
  return config.development_address;
#else
  return config.first_page;
#endif
}

// Falls back to "/" when the current directory cannot be read.
std::string working_folder() {
  std::error_code failed;
  const auto folder = std::filesystem::current_path(failed);
  return failed ? std::string("/") : folder.string();
}

}  // namespace

int run_shell(const app_config& config, const asset_table& assets, int argc, char** argv, shell_platform& platform) {
  const command_line words = parse_command_line(argc, argv);
  if (words.show_help) {
    std::fputs(help_text(config.executable_name, config.product_name).c_str(), stdout);
    return 0;
  }
  if (words.show_version) {
    std::printf("%s %s\n", config.product_name, config.version);
    return 0;
  }

  SidecarState sidecar;  // empty until the setup step
  std::optional<app_context> context;
  // The lambda writes context by reference. This is sound because run_on_thread_with_stack waits
  // for the thread, so context is settled when the call returns.
  const bool ran = run_on_thread_with_stack(context_stack_bytes, [&] { context = build_app_context(config, assets); });
  if (!ran) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    return fatal_status;
  }
  // An empty context ends the run before any platform call, including the instance claim.
  if (!context) {
    std::fprintf(stderr, "%s: the application context failed during its creation\n", config.executable_name);
    return fatal_status;
  }
  // One shell per vault: a second launch only brings the first one's window forward, so it
  // never starts a second server on the same vault.
  const std::string vault = vault_folder(std::getenv("SORVANTA_VAULT"), std::getenv("HOME"), working_folder());
  // The claim comes after the context is built and before the toolkit opens. Only handed_over ends
  // the launch, with status 0; first and unshared both continue.
  if (platform.claim_instance(config, instance_name(config.identifier, vault)) == instance_claim::handed_over) return 0;

  if (!platform.open_toolkit(argc, argv, config)) {
    std::fprintf(stderr, "error while building the Sorvanta application: cannot open the display\n");
    return fatal_status;
  }

  platform.create_main_window(*context, first_page(config), words.automation);
  // Setup step: each item drops its own failures.
  announcement_follower follower(platform);
  platform.register_bring_to_front(config.bring_to_front_key);
  platform.start_sidecar(config, sidecar, follower);

  platform.run_event_loop();
  // Runs only after the loop returns, and does nothing when start_sidecar stored no child.
  sidecar.kill_on_exit();
  return 0;
}

}  // namespace sorvanta
