#pragma once
// Reading and checking the JSON bodies of the hub's writing calls. Each parser answers either the
// checked values or the 400 to send back, with a hint that names the field.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "hub_error.h"

namespace sorvanta::hub {

inline constexpr std::size_t max_post_chars = 500;
inline constexpr std::size_t max_name_chars = 100;
inline constexpr std::size_t max_email_chars = 254;
inline constexpr std::string_view default_post_project = "shared";

struct journal_post {
  std::string text;     // one line, trimmed
  std::string project;  // a vault project name
};

struct invitation {
  std::string name;
  std::string email;
  std::string role;  // as sent; the seat check decides whether it may be given
};

std::variant<journal_post, hub_error> parse_journal_post(std::string_view body);
std::variant<invitation, hub_error> parse_invitation(std::string_view body);

// Checks shared with the command line (`init --owner-email`).
bool is_project_name(std::string_view text);
bool is_plausible_email(std::string_view text);
// Counts code points; nothing when the text is not valid UTF-8.
std::optional<std::size_t> utf8_length(std::string_view text);

}  // namespace sorvanta::hub
