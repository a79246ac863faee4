// Test helper: holds the X key grab for Alt+Space, as another application that owns the
// combination would, so that the shell's own grab is refused. Prints "grabbed" once it holds it
// and keeps it until its standard input ends.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>

namespace {
bool refused = false;
int on_error(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}
}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  XSetErrorHandler(on_error);
  XGrabKey(display, XKeysymToKeycode(display, XK_space), Mod1Mask, DefaultRootWindow(display), True, GrabModeAsync,
           GrabModeAsync);
  XSync(display, False);
  if (refused) return 1;
  std::puts("grabbed");
  std::fflush(stdout);
  char buffer[64];
  while (read(0, buffer, sizeof buffer) > 0) {}
  XCloseDisplay(display);
  return 0;
}
