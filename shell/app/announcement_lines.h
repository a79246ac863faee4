#pragma once
// Splits the server's standard output into lines and picks out the addresses it announces.
// Output arrives in chunks of any size; a line ends at a line feed only (a carriage return stays
// and counts as JSON whitespace).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanta {

class announcement_lines {
 public:
  // A line longer than this is dropped whole; an announcement is a few dozen bytes.
  static constexpr std::size_t max_line_bytes = 64 * 1024;

  // Takes the next chunk of output; returns the lines it completes, without their line feeds.
  std::vector<std::string> feed(std::string_view chunk);

 private:
  std::string m_pending;
  bool m_discarding = false;  // inside an over-long line, until its line feed
};

// The address the window should move to for one output line, or nothing.
std::optional<std::string> announced_address(std::string_view line);

// True when `url` is an absolute URL with a scheme and only characters a URL may hold
// (percent-escapes well formed, no spaces or control characters).
bool is_well_formed_url(std::string_view url);

}  // namespace sorvanta
