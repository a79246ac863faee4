#include "run.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/app_context.h"
#include "app/sidecar_state.h"
#include "app/stack_thread.h"
#include "app_icon.h"
#include "asset_scheme.h"
#include "bring_to_front.h"
#include "compositing.h"
#include "gobject_ptr.h"
#include "main_window.h"
#include "sidecar_process.h"

namespace sorvanta::gtk {
namespace {

constexpr std::size_t context_stack_bytes = 8 * 1024 * 1024;
constexpr int fatal_status = 101;

[[noreturn]] void fatal(const char* message, const char* cause = nullptr) {
  if (cause != nullptr)
    std::fprintf(stderr, "%s: %s\n", message, cause);
  else
    std::fprintf(stderr, "%s\n", message);
  std::exit(fatal_status);
}

// A terminal's Ctrl+C or a session's SIGTERM ends the loop like closing the window, so the
// server child is killed on the way out instead of being orphaned.
gboolean on_stop_signal(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

const char* first_page(const app_config& config) {
#ifdef SORVANTA_DEVELOPMENT_BUILD
  return config.development_address;
#else
  return config.first_page;
#endif
}

}  // namespace

int run(int argc, char** argv) {
  const app_config& config = fixed_app_config;
  SidecarState sidecar;  // empty until the setup step

  std::optional<app_context> context;
  const bool ran = run_on_thread_with_stack(context_stack_bytes, [&] {
    context = build_app_context(config, embedded_assets());
  });
  if (!ran) fatal("unable to create thread with 8MiB stack");
  if (!context) {
    std::fprintf(stderr, "%s: the application context failed during its creation\n",
                 config.executable_name);
    return fatal_status;
  }

  g_set_prgname(config.executable_name);
  g_set_application_name(config.product_name);
  if (!gtk_init_check(&argc, &argv))
    fatal("error while building the Sorvanta application", "cannot open the display");

  // Ephemeral: the shell keeps no files of its own, web caches included.
  gobject_ptr<WebKitWebContext> web_context(webkit_web_context_new_ephemeral());
  // One application page from a local server: no back-forward cache (which would keep the
  // embedded copy alive after the move to the server) and small memory caches.
  webkit_web_context_set_cache_model(web_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_asset_scheme(web_context.get(), *context);

  gobject_ptr<WebKitSettings> settings(webkit_settings_new());
  choose_compositing_for_this_machine(settings.get());

  gobject_ptr<GdkPixbuf> icon(app_icon());
  main_window window(config.main_window, web_context.get(), settings.get(), icon.get());
  window.load(first_page(config));

  // Setup step: each item drops its own failures.
  register_bring_to_front(config, window);
  start_sidecar(config, sidecar, window);

  for (int signal_number : {SIGINT, SIGTERM, SIGHUP})
    g_unix_signal_add(signal_number, on_stop_signal, nullptr);

  gtk_main();
  sidecar.kill_on_exit();
  return 0;
}

}  // namespace sorvanta::gtk
