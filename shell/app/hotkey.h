#pragma once
// The bring-to-front shortcut as a plain value; each platform maps it to its own key codes.

namespace sorvanta {

enum class hotkey_key { space };

struct hotkey {
  // Alt on Linux and Windows keyboards is the Option key on a Mac keyboard.
  bool alt = false;
  bool shift = false;
  bool control = false;
  bool command = false;  // the Command key on a Mac keyboard, Super elsewhere
  hotkey_key key = hotkey_key::space;
};

}  // namespace sorvanta
