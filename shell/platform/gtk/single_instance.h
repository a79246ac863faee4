#pragma once
// One shell per user and vault through GApplication's uniqueness on the session bus: the first
// launch owns the name; a later one asks it to come forward, handing on the startup id or
// activation token it was launched with, and ends.
#include <gio/gio.h>

#include <functional>
#include <string>

#include "app/shell_platform.h"
#include "gobject_ptr.h"
#include "window_activation.h"

namespace sorvanta::gtk {

class single_instance {
 public:
  single_instance() = default;
  single_instance(const single_instance&) = delete;
  single_instance& operator=(const single_instance&) = delete;

  // Registers `name`; when another process holds it, forwards the request and says so.
  instance_claim claim(const std::string& name);

  // What the first instance does when a later launch asks it to come forward.
  void on_handover(std::function<void(const activation&)> action) { m_on_handover = std::move(action); }

 private:
  static void on_activate(GApplication* application, gpointer self);

  gobject_ptr<GApplication> m_application;
  std::function<void(const activation&)> m_on_handover;
};

}  // namespace sorvanta::gtk
