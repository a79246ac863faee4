/*
 * Decides whether the web view composites with the GPU. The cheap checks come first: two Mesa
 * environment values, then the names in /dev/dri. The EGL device query runs only when those leave
 * the answer open.
 */
#include "compositing_choice.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

namespace sorvanta {
namespace {

// Casting to unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Mesa reads LIBGL_ALWAYS_SOFTWARE as a boolean: "1", "true", "y" and "yes" turn it on.
bool truthy(const std::optional<std::string>& value) {
  if (!value) return false;
  const std::string v = lower(*value);
  return v == "1" || v == "true" || v == "y" || v == "yes";
}

// Matched after lowering, so "LLVMpipe" also counts as a software driver.
bool software_gallium_driver(const std::optional<std::string>& value) {
  if (!value) return false;
  const std::string v = lower(*value);
  return v == "llvmpipe" || v == "softpipe" || v == "swr";
}

// Needs "renderD" followed by at least one character, all of them digits: "renderD128" passes,
// while "renderD", "renderDx1" and "card0" do not.
bool is_render_node(const std::string& name) {
  constexpr std::string_view prefix = "renderD";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + prefix.size(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Compares whole blank-separated words, so "EGL_MESA_device_software_x" is not the software token.
bool has_token(const std::string& list, std::string_view token) {
  std::istringstream words(list);
  std::string word;
  while (words >> word)
    if (word == token) return true;
  return false;
}

}  // namespace

compositing choose_compositing(const graphics_facts& facts, const egl_device_query& egl_devices) {
  if (truthy(facts.libgl_always_software) || software_gallium_driver(facts.gallium_driver)) return compositing::off;
  // Mesa drives a GPU through its render node; without one only software GL is left.
  if (std::none_of(facts.dri_entries.begin(), facts.dri_entries.end(), is_render_node)) return compositing::off;
  // No device list means the EGL library could not list its devices; with a render node present,
  // the GPU is assumed.
  const std::optional<std::vector<std::string>> devices = egl_devices();
  if (!devices) return compositing::platform_default;
  // Any one device without the software token means a GPU. An empty list gives false, so it turns
  // compositing off.
  const bool gpu = std::any_of(devices->begin(), devices->end(), [](const std::string& extensions) {
    return !has_token(extensions, "EGL_MESA_device_software");
  });
  return gpu ? compositing::platform_default : compositing::off;
}

}  // namespace sorvanta
