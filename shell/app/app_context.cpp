/*
 * Joins the fixed configuration and the asset table into a context only when "/index.html" is
 * present and decompresses; the context keeps pointers, so both inputs must outlive it.
 */
#include "app_context.h"

#include "brotli_decode.h"

namespace sorvanta {

std::optional<app_context> build_app_context(const app_config& config, const asset_table& assets) {
  const auto page = assets.find("/index.html");
  if (!page || !brotli_decompress(*page)) return std::nullopt;
  return app_context{&config, &assets};
}

}  // namespace sorvanta
