/*
 * Reads the /proc/self/exe link to find the running executable and returns its folder, or nothing
 * when unreadable.
 */
#include "own_folder.h"

#include <glib.h>

#include "gobject_ptr.h"

namespace sorvanta::gtk {

std::optional<std::string> own_folder() {
  gchar_ptr executable(g_file_read_link("/proc/self/exe", nullptr));
  if (!executable) return std::nullopt;
  gchar_ptr folder(g_path_get_dirname(executable.get()));
  return std::string(folder.get());
}

}  // namespace sorvanta::gtk
