// Windows' side of giving a window an icon of RGBA pixels, such as the
// logo: Windows draws a window's icon itself (title bar, Alt+Tab, taskbar)
// from an icon the program makes and owns. Built for Windows only; on
// Linux the toolkit does this (host::Window::set_icon).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

#include "support/expected.h"

namespace tavlora::windows_icon {

struct DestroyNativeIcon {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
// An icon Windows made, destroyed with its owner.
using NativeIcon = std::unique_ptr<std::remove_pointer_t<HICON>, DestroyNativeIcon>;

// Windows' icon of `rgba`: width × height pixels, 8 bits a channel, straight
// alpha, rows from the top, as the logo is. The pixels are borrowed and read
// once, into the bitmap Windows makes the icon from and frees again: the
// icon itself is the only copy that stays. Fails with "invalid RGBA image"
// or Windows' error.
Result<NativeIcon> make_icon(std::span<const std::uint8_t> rgba, std::uint32_t width,
                             std::uint32_t height);

// Shows `icon` as the window's big (Alt+Tab, taskbar) and small (title bar)
// icon; Windows scales it to each size. The window only borrows it: keep it
// until the window shows another or is gone. Fails with "the window is
// gone".
Result<void> set_window_icon(HWND window, const NativeIcon& icon);

}  // namespace tavlora::windows_icon
