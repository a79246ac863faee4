#pragma once
// Serves the embedded web UI under the shell's own URL scheme.
#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace sorvanta::gtk {

// Registers the scheme on `web_context` as secure and CORS-enabled, which module scripts loaded
// with `crossorigin` need. `context` must outlive the web context.
void register_asset_scheme(WebKitWebContext* web_context, const app_context& context);

}  // namespace sorvanta::gtk
