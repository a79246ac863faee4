#pragma once
// Media type of an embedded file: by extension for the types a browser must get right, then by
// the content's leading bytes, then by the remaining known extensions.
#include <string>
#include <string_view>

namespace sorvanta {

std::string media_type_for(std::string_view path, std::string_view content);

// The type recognised from the leading bytes, or empty when they say nothing.
std::string_view sniff_media_type(std::string_view content);

}  // namespace sorvanta
