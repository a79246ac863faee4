/*
 * Turns request bodies into checked journal posts and invitations, or into a 400 with a hint. Each
 * parser reads the body as a JSON object without exceptions and takes fields through text_field.
 * It folds each field into one trimmed line, then checks UTF-8, length in code points, control
 * characters and shape in a fixed order. The first failing check picks the hint. The project name,
 * e-mail and UTF-8 checks are also exported for use on their own.
 */
#include "requests.h"

#include <nlohmann/json.hpp>
#include <optional>

namespace sorvanta::hub {
namespace {

using json = nlohmann::json;

std::optional<json> parse_object(std::string_view body) {
  // With exceptions off, malformed JSON comes back discarded instead of throwing. Arrays and
  // scalars are refused as well.
  auto value = json::parse(body.begin(), body.end(), nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

// Line breaks become spaces so that a journal line never splits; then trimmed.
std::string one_line(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // A run of CR and LF becomes a single space, so "a\r\n\nb" becomes "a b". Only spaces and tabs
  // are trimmed at the ends.
  bool in_break = false;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!in_break) out += ' ';
      in_break = true;
      continue;
    }
    in_break = false;
    out += c;
  }
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = out.find_last_not_of(" \t");
  return out.substr(first, last - first + 1);
}

bool has_control(std::string_view text) {
  // A tab counts as a control character, so a tab inside the text is refused even though tabs at
  // the ends are trimmed.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

// A text member: absent counts as empty, anything but a string is refused.
std::variant<std::string, hub_error> text_field(const json& body, const char* field) {
  const auto it = body.find(field);
  // JSON null is read as an absent field.
  if (it == body.end() || it->is_null()) return std::string{};
  if (!it->is_string()) return bad_input(std::string("The ") + field + " must be text.");
  return it->get<std::string>();
}

}  // namespace

std::optional<std::size_t> utf8_length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte sets the sequence length: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3
    // and 11110xxx gives 4. A stray continuation byte gives 0 and is refused, and each following
    // byte must be 10xxxxxx. Example: C3 A9 counts as 1.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return std::nullopt;
    }
    i += len;
    ++count;
  }
  return count;
}

bool is_project_name(std::string_view text) {
  // ASCII only, 1 to 64 bytes.
  if (text.empty() || text.size() > 64) return false;
  for (char c : text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool is_plausible_email(std::string_view text) {
  // The address also becomes a git author, so nothing that could break that line gets through.
  if (text.empty() || text.size() > max_email_chars || has_control(text)) return false;
  if (text.find_first_of(" <>\"") != std::string_view::npos) return false;
  const auto at = text.find('@');
  // Exactly one '@', with at least one character on each side. No dot is required after it.
  return at != std::string_view::npos && at > 0 && at + 1 < text.size() &&
         text.find('@', at + 1) == std::string_view::npos;
}

std::variant<journal_post, hub_error> parse_journal_post(std::string_view body) {
  const auto object = parse_object(body);
  if (!object) return bad_input("Send the post as a JSON object with \"text\" and \"project\".");
  auto raw_text = text_field(*object, "text");
  if (auto* e = std::get_if<hub_error>(&raw_text)) return *e;
  // The text is folded before it is measured, so each run of line breaks counts as one character.
  const std::string text = one_line(std::get<std::string>(raw_text));
  const auto length = utf8_length(text);
  if (!length) return bad_input("The text is not valid UTF-8.");
  // Also hit when "text" is missing, or when it held only spaces and line breaks.
  if (*length == 0) return bad_input("The text is empty; write the conclusion to share.");
  if (*length > max_post_chars) {
    return bad_input("The text has " + std::to_string(*length) + " characters; keep a post to " +
                     std::to_string(max_post_chars) + " at most.");
  }
  if (has_control(text)) return bad_input("The text holds control characters.");

  auto raw_project = text_field(*object, "project");
  if (auto* e = std::get_if<hub_error>(&raw_project)) return *e;
  std::string project = std::get<std::string>(raw_project);
  // A missing, null or empty project falls back to "shared".
  if (project.empty()) project = std::string(default_post_project);
  if (!is_project_name(project)) {
    return bad_input("The project name is 1–64 letters, digits, '_' or '-' (e.g. shared).");
  }
  return journal_post{text, project};
}

std::variant<invitation, hub_error> parse_invitation(std::string_view body) {
  const auto object = parse_object(body);
  if (!object) return bad_input("Send the invitation as a JSON object with \"name\", \"email\" and \"role\".");
  invitation out;
  // The fields are read in order, and the first one that is not a string ends the parse with its
  // hint.
  for (auto [field, target] :
       {std::pair{"name", &out.name}, std::pair{"email", &out.email}, std::pair{"role", &out.role}}) {
    auto value = text_field(*object, field);
    if (auto* e = std::get_if<hub_error>(&value)) return *e;
    *target = one_line(std::get<std::string>(value));
  }
  const auto name_length = utf8_length(out.name);
  if (!name_length) return bad_input("The name is not valid UTF-8.");
  if (*name_length == 0) return bad_input("The name is empty; give the member's name.");
  if (*name_length > max_name_chars || has_control(out.name) || out.name.find_first_of("<>") != std::string::npos) {
    return bad_input("The name must be at most 100 characters, without '<' or '>'.");
  }
  if (out.email.empty()) return bad_input("The e-mail is empty; give the member's e-mail address.");
  if (!is_plausible_email(out.email)) {
    // Echoes at most the first 80 bytes of what was sent.
    return bad_input("\"" + out.email.substr(0, 80) + "\" is not an e-mail address (name@example.com).");
  }
  // Only presence is checked here. check_invitation decides whether the role text is valid.
  if (out.role.empty()) return bad_input("The role is missing; choose \"member\", \"admin\" or \"viewer\".");
  return out;
}

}  // namespace sorvanta::hub
