#pragma once
// The member token a request carries: "Authorization: Bearer <token>" for the API, or HTTP basic
// authentication with the token as the password for git (the user name is not looked at).
#include <optional>
#include <string>
#include <string_view>

namespace sorvanta::hub {

std::optional<std::string> token_from_authorization(std::string_view header);

// Standard base64 (with padding); nothing for malformed input.
std::optional<std::string> decode_base64(std::string_view text);

}  // namespace sorvanta::hub
