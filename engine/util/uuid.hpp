#pragma once
// Random (version 4) UUIDs from libuuid's random generator.

#include <string>
#include <string_view>

namespace engine {

// A new random UUID as 36 lower-case characters ("8-4-4-4-12" hex digits).
std::string makeUuid();
// True for text of that form (either case).
bool isUuid(std::string_view text);

}  // namespace engine
