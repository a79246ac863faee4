#pragma once
// Whether the web view composites its page with the GPU. Compositing through a software GL
// renderer (llvmpipe, softpipe) costs about 60 MB and start time and draws no faster than
// not compositing at all, so the shell turns compositing off when no GPU would do the work.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvanta {

enum class compositing {
  platform_default,  // leave it to the web view: a GPU is there
  off,               // only software GL: draw without compositing
};

// What the machine says about its GL renderer, as found; empty where there is nothing.
struct graphics_facts {
  std::optional<std::string> libgl_always_software;  // Mesa: use the software renderer
  std::optional<std::string> gallium_driver;         // Mesa: which Gallium driver to load
  std::vector<std::string> dri_entries;              // names in /dev/dri
};

// The extension string of each EGL device (one string per device, tokens separated by blanks);
// nothing when the EGL library cannot list its devices.
using egl_device_query = std::function<std::optional<std::vector<std::string>>()>;

// Decides from the environment and the render nodes first; asks `egl_devices` (which loads
// the GL vendor libraries) only when a render node exists and Mesa is not told to use
// software: then a device that is not Mesa's software device means a GPU, and so does a
// render node whose devices cannot be listed.
compositing choose_compositing(const graphics_facts& facts, const egl_device_query& egl_devices);

}  // namespace sorvanta
