#pragma once

#include <array>
#include <cstdint>

namespace tavlora::windows_icon {

inline constexpr std::uint32_t logo_size = 256;
// The product's logo, 256x256 RGBA: the window and taskbar icon of "main".
extern const std::array<std::uint8_t, logo_size * logo_size * 4> logo_rgba;

}  // namespace tavlora::windows_icon
