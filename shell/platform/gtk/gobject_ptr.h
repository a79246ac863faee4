#pragma once
// Owning pointers for GLib objects, so every reference taken is released exactly once.
#include <glib-object.h>

#include <memory>

namespace sorvanta::gtk {

struct gobject_unref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

template <typename T>
using gobject_ptr = std::unique_ptr<T, gobject_unref>;

struct g_free_deleter {
  void operator()(gpointer memory) const { g_free(memory); }
};

using gchar_ptr = std::unique_ptr<gchar, g_free_deleter>;

struct gerror_free {
  void operator()(GError* error) const {
    if (error != nullptr) g_error_free(error);
  }
};

using gerror_ptr = std::unique_ptr<GError, gerror_free>;

}  // namespace sorvanta::gtk
