/*
 * Turns RGBA pixels into a Windows icon. make_icon checks the dimensions against the buffer,
 * builds a 32-bit top-down color bitmap with the channels reordered and a 1-bit mask from the
 * fully transparent pixels, and hands both to CreateIconIndirect. Bitmap deletes the two GDI
 * bitmaps when make_icon returns, since the icon holds its own copies. set_window_icon then sends
 * the icon for both sizes.
 */
#include "windows_icon/native_icon.h"

#include <limits>
#include <string>
#include <vector>

namespace tavlora::windows_icon {
namespace {

struct DeleteGdiObject {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteGdiObject>;

std::string windows_error(const char* what) {
  return std::string(what) + " (Windows error " + std::to_string(GetLastError()) + ")";
}

// The pixels in the order Windows keeps them, BGRA, and with straight alpha
// as icons take it, in a bitmap of Windows' own.
Bitmap color_bitmap(std::span<const std::uint8_t> rgba, LONG width, LONG height) {
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;  // rows from the top
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  // With BI_BITFIELDS these masks place red in bits 16 to 23 of each little-endian 32-bit pixel,
  // so the bytes lie in memory as B, G, R, A.
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  Bitmap bitmap(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&header),
                                 DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return bitmap;
  auto* bgra = static_cast<std::uint8_t*>(bits);
  // Writing rgba.size() bytes relies on make_icon's check that it equals width × height × 4. That
  // is the section's size, since 32-bit rows need no padding.
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    bgra[i] = rgba[i + 2];
    bgra[i + 1] = rgba[i + 1];
    bgra[i + 2] = rgba[i];
    bgra[i + 3] = rgba[i + 3];
  }
  return bitmap;
}

// For whatever draws the icon without its alpha: the wholly transparent
// pixels let the ground show through (a set bit), the others cover it.
Bitmap mask_bitmap(std::span<const std::uint8_t> rgba, LONG width, LONG height) {
  // A width of 256 gives 32 bytes a row; a width of 10 gives (10 + 15) / 16 × 2 = 2 bytes, padding
  // the row to a whole WORD.
  const std::size_t row_bytes = (static_cast<std::size_t>(width) + 15) / 16 * 2;  // WORD-aligned
  std::vector<std::uint8_t> mask(row_bytes * static_cast<std::size_t>(height), 0);
  for (std::size_t pixel = 0; pixel * 4 < rgba.size(); ++pixel) {
    const std::size_t x = pixel % static_cast<std::size_t>(width);
    const std::size_t y = pixel / static_cast<std::size_t>(width);
    // Bit 7 of each byte is the leftmost of its eight pixels.
    if (rgba[pixel * 4 + 3] == 0) mask[y * row_bytes + x / 8] |= 0x80 >> (x % 8);
  }
  return Bitmap(CreateBitmap(width, height, 1, 1, mask.data()));
}

}  // namespace

Result<NativeIcon> make_icon(std::span<const std::uint8_t> rgba, std::uint32_t width,
                             std::uint32_t height) {
  // The bound lets the later casts to LONG keep the value.
  constexpr std::uint32_t largest = std::numeric_limits<LONG>::max();
  if (width == 0 || height == 0 || width > largest || height > largest ||
      rgba.size() != std::size_t{width} * height * 4)
    return unexpected(std::string("invalid RGBA image"));
  const auto columns = static_cast<LONG>(width);
  const auto rows = static_cast<LONG>(height);
  const Bitmap color = color_bitmap(rgba, columns, rows);
  if (!color) return unexpected(windows_error("cannot make the icon's image"));
  const Bitmap mask = mask_bitmap(rgba, columns, rows);
  if (!mask) return unexpected(windows_error("cannot make the icon's mask"));
  // Windows copies both into the icon.
  ICONINFO parts{TRUE, 0, 0, mask.get(), color.get()};
  NativeIcon icon(CreateIconIndirect(&parts));
  if (!icon) return unexpected(windows_error("cannot make the icon"));
  return icon;
}

Result<void> set_window_icon(HWND window, const NativeIcon& icon) {
  if (!IsWindow(window)) return unexpected(std::string("the window is gone"));
  const auto handle = reinterpret_cast<LPARAM>(icon.get());
  // The previous icon that SendMessageW returns is not destroyed here.
  SendMessageW(window, WM_SETICON, ICON_BIG, handle);
  SendMessageW(window, WM_SETICON, ICON_SMALL, handle);
  return {};
}

}  // namespace tavlora::windows_icon
