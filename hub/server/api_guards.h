#pragma once
// What the hub's HTTP server does around its handlers: refuse large API bodies before reading
// them, answer the library's own errors and a handler's exception as {error, hint}.
#include <httplib.h>

namespace sorvanta::hub {

void install_api_guards(httplib::Server& server);

}  // namespace sorvanta::hub
