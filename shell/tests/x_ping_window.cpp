// Test helper: returns once the program that owns a window has handled every X event sent to it
// before, using the window manager's ping (_NET_WM_PING), which GTK answers from its event loop.
// A test that checks that a key press did nothing waits on this instead of on a fixed time.
// Usage: x_ping_window <window id> [safety timeout in ms]; status 0 when answered, 1 on timeout.
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) return 2;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 3;
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const long timeout_ms = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 30000;
  const Window root = DefaultRootWindow(display);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

  // The answer goes to the root window for its substructure listeners; there is no window
  // manager on the test display, so we only listen (redirecting would make us one).
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const long stamp = static_cast<long>(std::chrono::steady_clock::now().time_since_epoch().count() & 0x7fffffff);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = protocols;
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(ping);
  request.xclient.data.l[1] = stamp;
  request.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &request);
  XFlush(display);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == ClientMessage && event.xclient.message_type == protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp) {
        XCloseDisplay(display);
        return 0;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
  XCloseDisplay(display);
  return 1;
}
