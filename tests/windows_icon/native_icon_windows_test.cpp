// The logo as the icon of a real window, read back from Windows: the icon
// the window shows, big and small, holds exactly the logo's pixels (Windows
// keeps them as BGRA with straight alpha), and its mask lets the ground
// show through where the logo is wholly transparent.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "windows_icon/logo_rgba.h"
#include "windows_icon/native_icon.h"

namespace tavlora::windows_icon {
namespace {

constexpr LONG side = logo_size;
constexpr std::size_t pixel_count = std::size_t{logo_size} * logo_size;

class RealWindow {
 public:
  RealWindow() {
    WNDCLASSW kind{};
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"TavloraIconTest";
    RegisterClassW(&kind);
    window_ = CreateWindowExW(0, kind.lpszClassName, L"main", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 640, 480, nullptr, nullptr, kind.hInstance, nullptr);
    if (window_) ShowWindow(window_, SW_SHOWNORMAL);
  }
  ~RealWindow() {
    if (window_) DestroyWindow(window_);
  }
  HWND get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// Rows from the top, `bits` bits a pixel, as GetDIBits gives them.
std::vector<std::uint8_t> read_bitmap(HBITMAP bitmap, WORD bits) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = side;
  info.header.biHeight = -side;
  info.header.biPlanes = 1;
  info.header.biBitCount = bits;
  info.header.biCompression = BI_RGB;
  const std::size_t row_bytes = (std::size_t{logo_size} * bits + 31) / 32 * 4;
  std::vector<std::uint8_t> read(row_bytes * logo_size);
  HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, bitmap, 0, logo_size, read.data(),
                             reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (rows != side) read.clear();
  return read;
}

// The first pixel whose channels differ from the logo's, or -1.
long first_difference(const std::vector<std::uint8_t>& bgra) {
  for (std::size_t i = 0; i < pixel_count; ++i) {
    const std::uint8_t* want = &logo_rgba[i * 4];
    const std::uint8_t* got = &bgra[i * 4];
    if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0] || got[3] != want[3])
      return static_cast<long>(i);
  }
  return -1;
}

// The pixels whose mask bit says "transparent" differ from the logo's
// wholly transparent ones: their count, 0 when they agree.
std::size_t mask_differences(const std::vector<std::uint8_t>& mask) {
  const std::size_t row_bytes = mask.size() / logo_size;
  std::size_t differences = 0;
  for (std::size_t i = 0; i < pixel_count; ++i) {
    const std::size_t x = i % logo_size;
    const std::size_t y = i / logo_size;
    const bool see_through = mask[y * row_bytes + x / 8] & (0x80 >> (x % 8));
    differences += see_through != (logo_rgba[i * 4 + 3] == 0);
  }
  return differences;
}

TEST(NativeIcon, AWindowShowsTheLogosOwnPixels) {
  const RealWindow window;
  ASSERT_TRUE(window.get()) << GetLastError();
  auto icon = make_icon(logo_rgba, logo_size, logo_size);
  ASSERT_TRUE(icon) << icon.error();
  ASSERT_TRUE(set_window_icon(window.get(), *icon));

  for (const WPARAM which : {ICON_BIG, ICON_SMALL}) {
    SCOPED_TRACE(which == ICON_BIG ? "big" : "small");
    const auto shown = reinterpret_cast<HICON>(SendMessageW(window.get(), WM_GETICON, which, 0));
    ASSERT_EQ(shown, icon->get());
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(shown, &parts));
    const auto color = read_bitmap(parts.hbmColor, 32);
    const auto mask = read_bitmap(parts.hbmMask, 1);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    ASSERT_EQ(color.size(), pixel_count * 4);
    EXPECT_EQ(first_difference(color), -1);
    ASSERT_FALSE(mask.empty());
    EXPECT_EQ(mask_differences(mask), 0u);
  }
}

TEST(NativeIcon, BadPixelsAndAGoneWindowAreErrors) {
  const std::span<const std::uint8_t> logo(logo_rgba);
  const struct {
    std::span<const std::uint8_t> pixels;
    std::uint32_t width, height;
  } bad[] = {{logo.first(logo.size() - 4), logo_size, logo_size},
             {logo, logo_size, logo_size * 2},
             {logo.first(0), 0, 0}};
  for (const auto& c : bad) {
    const auto made = make_icon(c.pixels, c.width, c.height);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), "invalid RGBA image") << c.width << "x" << c.height;
  }

  HWND gone = nullptr;
  {
    const RealWindow window;
    gone = window.get();
  }
  auto icon = make_icon(logo_rgba, logo_size, logo_size);
  ASSERT_TRUE(icon) << icon.error();
  const auto set = set_window_icon(gone, *icon);
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error(), "the window is gone");
}

}  // namespace
}  // namespace tavlora::windows_icon
