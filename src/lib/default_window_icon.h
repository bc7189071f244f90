#pragma once

#include <array>
#include <cstdint>

namespace tavlora {

// The window icon until the page sets its own: 32x32 RGBA.
extern const std::array<std::uint8_t, 4096> default_window_icon_rgba;

}  // namespace tavlora
