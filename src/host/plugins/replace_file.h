// Writing a whole file so that a failure leaves the old one as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "support/expected.h"

namespace tavlora::host {

// Writes `bytes` to a new file beside `path` and renames it over `path`.
Result<void> replace_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace tavlora::host
