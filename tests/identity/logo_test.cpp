// The taskbar logo built into the program: the pixels of icons/taskbar-logo.png
// as the build embedded them, checked against the file decoded here by
// another decoder, and against what the logo is meant to look like.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "windows_icon/logo_rgba.h"

namespace tavlora::windows_icon {
namespace {

struct Pixel {
  std::uint8_t r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

Pixel logo_pixel(std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * logo_size + x) * 4;
  return {logo_rgba[at], logo_rgba[at + 1], logo_rgba[at + 2], logo_rgba[at + 3]};
}

std::string text(const Pixel& p) {
  return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," +
         std::to_string(p.a);
}

TEST(TaskbarLogo, HoldsThePixelsOfItsIconFile) {
  GError* error = nullptr;
  GdkPixbuf* file = gdk_pixbuf_new_from_file(TAVLORA_TASKBAR_LOGO_PNG, &error);
  ASSERT_NE(file, nullptr) << error->message;
  ASSERT_EQ(gdk_pixbuf_get_width(file), static_cast<int>(logo_size));
  ASSERT_EQ(gdk_pixbuf_get_height(file), static_cast<int>(logo_size));
  ASSERT_TRUE(gdk_pixbuf_get_has_alpha(file));
  ASSERT_EQ(gdk_pixbuf_get_bits_per_sample(file), 8);

  const guint8* rows = gdk_pixbuf_read_pixels(file);
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(file));
  std::size_t differing = 0;
  std::string first;
  for (std::uint32_t y = 0; y < logo_size; ++y) {
    for (std::uint32_t x = 0; x < logo_size; ++x) {
      const guint8* p = rows + y * stride + std::size_t{x} * 4;
      const Pixel decoded{p[0], p[1], p[2], p[3]};
      if (decoded == logo_pixel(x, y)) continue;
      if (differing++ == 0) {
        first = "(" + std::to_string(x) + "," + std::to_string(y) + "): built in " +
                text(logo_pixel(x, y)) + ", file " + text(decoded);
      }
    }
  }
  g_object_unref(file);
  EXPECT_EQ(differing, 0u) << "first at " << first;
}

// Straight alpha over one colour: every pixel is the blue at some opacity, or
// nothing at all; the ground around the mark is clear.
TEST(TaskbarLogo, IsTheBlueLettermarkOnAClearGround) {
  const Pixel clear{0, 0, 0, 0};
  std::size_t opaque = 0;
  for (std::uint32_t y = 0; y < logo_size; ++y) {
    for (std::uint32_t x = 0; x < logo_size; ++x) {
      const Pixel p = logo_pixel(x, y);
      if (p == clear) continue;
      ASSERT_EQ(text(p), text({59, 130, 246, p.a})) << "at (" << x << "," << y << ")";
      opaque += p.a == 255;
    }
  }
  EXPECT_GT(opaque, 10000u);
  const struct {
    std::uint32_t x, y;
    Pixel pixel;
  } known[] = {
      {0, 0, clear},
      {255, 255, clear},
      {128, 128, clear},                // between the two letters
      {68, 128, {59, 130, 246, 255}},   // the stem of the t
      {180, 150, {59, 130, 246, 159}},  // an edge of the v
  };
  for (const auto& k : known) {
    EXPECT_EQ(text(logo_pixel(k.x, k.y)), text(k.pixel)) << "at (" << k.x << "," << k.y << ")";
  }
}

}  // namespace
}  // namespace tavlora::windows_icon
