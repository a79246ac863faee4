/*
 * Gathers graphics facts about this machine: two environment variables, the entries under /dev/dri
 * and the extension list of each EGL device. choose_compositing decides from these facts. The EGL
 * query is passed as a function, so choose_compositing decides whether it runs at all. When the
 * choice is off, environment variables are set before GTK opens the display, and WebKit's settings
 * turn hardware acceleration off.
 */
#include "compositing.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/compositing_choice.h"

namespace sorvanta::gtk {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> dri_entries() {
  std::vector<std::string> names;
  GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
  // With no /dev/dri, or no access to it, the result is an empty list rather than an error.
  if (dir == nullptr) return names;
  while (const char* name = g_dir_read_name(dir)) names.emplace_back(name);
  g_dir_close(dir);
  return names;
}

// Lists the EGL devices without creating a display or a context, so no GL driver is started.
std::optional<std::vector<std::string>> egl_device_extensions() {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // Device enumeration is a client extension, so it is looked up on EGL_NO_DISPLAY. Without it the
  // result is nullopt, which is distinct from an empty list for a machine with zero devices.
  if (client == nullptr || std::string(client).find("EGL_EXT_device_enumeration") == std::string::npos)
    return std::nullopt;
  auto query_devices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
  auto query_string = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
  if (query_devices == nullptr || query_string == nullptr) return std::nullopt;
  EGLint count = 0;
  // The first call passes no array and only fetches the count. The second fills the array and may
  // lower the count.
  if (!query_devices(0, nullptr, &count)) return std::nullopt;
  std::vector<EGLDeviceEXT> devices(static_cast<std::size_t>(count));
  if (count > 0 && !query_devices(count, devices.data(), &count)) return std::nullopt;
  std::vector<std::string> extensions;
  for (EGLint i = 0; i < count; ++i) {
    const char* list = query_string(devices[static_cast<std::size_t>(i)], EGL_EXTENSIONS);
    // A device whose extension string is null still gets an entry, an empty one, so indices keep
    // matching devices.
    extensions.emplace_back(list != nullptr ? list : "");
  }
  return extensions;
}

}  // namespace

compositing compositing_for_this_machine() {
  const graphics_facts facts{environment("LIBGL_ALWAYS_SOFTWARE"), environment("GALLIUM_DRIVER"), dri_entries()};
  return choose_compositing(facts, egl_device_extensions);
}

bool open_display_for(compositing choice, int& argc, char**& argv) {
  if (choice == compositing::off) {
    // Set for the whole process: the web processes inherit both, and each opens the display
    // with GTK too. A value the user chose is kept.
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  }
  return gtk_init_check(&argc, &argv);
}

void apply_compositing(compositing choice, WebKitSettings* settings) {
  if (choice == compositing::off)
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace sorvanta::gtk
