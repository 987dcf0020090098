// The Portuguese-to-English message table behind `L`.
#pragma once

#include <optional>
#include <string_view>

// The English text for a whole Portuguese text, when the table has one.
std::optional<std::string_view> traducao(std::string_view portugues);
