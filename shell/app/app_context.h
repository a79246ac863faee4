#pragma once
// What the shell is assembled from: the fixed configuration joined with the embedded assets.
#include <optional>

#include "app_config.h"
#include "asset_table.h"

namespace sorvanta {

struct app_context {
  const app_config* config;
  const asset_table* assets;
};

// Fails when the asset table cannot serve the first page.
std::optional<app_context> build_app_context(const app_config& config, const asset_table& assets);

}  // namespace sorvanta
