#pragma once
#include <gdk-pixbuf/gdk-pixbuf.h>

namespace sorvanta::gtk {

// The 32 x 32 window icon linked in at build time, or a plain stand-in when the build had none.
// The caller owns the result.
GdkPixbuf* app_icon();

}  // namespace sorvanta::gtk
