// Where a Mac path lives. On the Mac, the path itself; here, the same path below the
// simulated system root. Only code that opens such a path itself asks; generated texts
// (property lists, scripts, prompts) always carry the Mac path unchanged.
#pragma once

#include <filesystem>
#include <string_view>

namespace caminhos {

std::filesystem::path local(std::string_view caminhoMac);

}  // namespace caminhos
