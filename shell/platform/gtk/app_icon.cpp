/*
 * Decodes the PNG linked into the binary into the window icon. When that data is empty or fails to
 * decode, it falls back to a solid 32 x 32 pixbuf.
 */
#include "app_icon.h"

#include <gio/gio.h>

#include <cstddef>

#include "gobject_ptr.h"

extern const unsigned char sorvanta_app_icon_png[];
extern const std::size_t sorvanta_app_icon_png_size;

namespace sorvanta::gtk {

GdkPixbuf* app_icon() {
  if (sorvanta_app_icon_png_size > 0) {
    gobject_ptr<GInputStream> stream(g_memory_input_stream_new_from_data(
        sorvanta_app_icon_png, static_cast<gssize>(sorvanta_app_icon_png_size), nullptr));
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr)) return icon;
  }
  GdkPixbuf* stand_in = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 32);
  gdk_pixbuf_fill(stand_in, 0x2b2a27ff);
  return stand_in;
}

}  // namespace sorvanta::gtk
