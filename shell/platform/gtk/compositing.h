#pragma once
// Chooses, for this machine, whether the web view composites with the GPU, and applies it to GTK
// and to the web view.
#include <webkit2/webkit2.h>

#include "app/compositing_choice.h"

namespace sorvanta::gtk {

// Decides from the environment, the render nodes and, where there is one, the EGL devices. Needs
// no display, so it can run before GTK opens one.
compositing compositing_for_this_machine();

// Opens the display with gtk_init_check. Without compositing, GTK skips its GLX probe (GDK_GL)
// and WebKit its DMA-BUF renderer: both start the software GL driver only to find it unused,
// which costs a large part of the start on a machine without a GPU, in the shell and again in
// each web process. A value the user set for either variable is kept.
bool open_display_for(compositing choice, int& argc, char**& argv);

// Turns compositing off in `settings` when `choice` says so; otherwise leaves the web view's
// default. Call before the view loads its first page.
void apply_compositing(compositing choice, WebKitSettings* settings);

}  // namespace sorvanta::gtk
