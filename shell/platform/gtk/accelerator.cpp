/*
 * Builds keybinder's accelerator string by putting one tag per held modifier before the key name.
 * For example, control and shift with space give "<Control><Shift>space".
 */
#include "accelerator.h"

namespace sorvanta::gtk {

std::string keybinder_accelerator(const hotkey& key) {
  std::string accelerator;
  if (key.control) accelerator += "<Control>";
  if (key.alt) accelerator += "<Alt>";
  if (key.shift) accelerator += "<Shift>";
  if (key.command) accelerator += "<Super>";
  switch (key.key) {
    case hotkey_key::space: accelerator += "space"; break;
  }
  return accelerator;
}

}  // namespace sorvanta::gtk
