// Reading a number back from a file the service installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Servico::interno {

// An optional "+" or "-", then ASCII digits only, fitting a signed 64-bit integer.
std::optional<std::int64_t> inteiroDecimal(std::string_view texto);

}  // namespace Servico::interno
