#pragma once
// Bodies of the team API: JSON of at most 64 KiB. Only git pushes may be larger.
#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>

#include "core/hub_error.h"

namespace sorvanta::hub {

inline constexpr std::size_t max_api_body_bytes = 64 * 1024;

inline const hub_error body_too_large{413, "too large", "The request body is larger than the hub accepts (64 KiB)."};

// Reads a request body up to max_api_body_bytes; nothing when it is larger.
std::optional<std::string> read_api_body(const httplib::ContentReader& reader);

}  // namespace sorvanta::hub
