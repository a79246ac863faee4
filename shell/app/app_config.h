#pragma once
// The shell's settings. They are fixed when the shell is built; nothing is read at run time.

#include "hotkey.h"

namespace sorvanta {

struct window_config {
  const char* label;
  const char* title;
  int width;
  int height;
  int min_width;
  int min_height;
};

struct app_config {
  const char* product_name;
  const char* version;
  const char* executable_name;
  const char* identifier;
  const char* development_address;  // only a development build starts here
  const char* launcher_name;        // started from the shell's own folder
  const char* scheme;               // serves the embedded web UI
  const char* scheme_origin;        // the scheme's origin, also its CORS origin
  const char* first_page;
  hotkey bring_to_front_key;  // brings `main` forward from anywhere
  window_config main_window;
};

inline constexpr app_config fixed_app_config{
    "Sorvanta",
    "0.1.1",
    "sorvanta-desktop",
    "app.sorvanta.desktop",
    "http://127.0.0.1:4377/",
    "sorvanta",
    "sorvanta",
    "sorvanta://localhost",
    "sorvanta://localhost/index.html",
    {true, false, false, false, hotkey_key::space},  // Alt+Space, Option+Space on a Mac
    {"main", "Sorvanta \u2014 Get you and your agents on the same page.", 1280, 820, 900, 600},
};

}  // namespace sorvanta
