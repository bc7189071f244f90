// Build-time generator: turns a PNG into a C++ source defining its pixels as
// read-only data (RGBA, 8 bits a channel, straight alpha, rows from the top).
//
//   tavlora_embed_image <png> <width> <height> <header> <symbol> <output.cpp>
//
// The source includes <header>, which declares <symbol> (e.g.
// tavlora::windows_icon::logo_rgba) as a std::array of width * height * 4
// bytes. A PNG of any other size is refused, so the array is never padded.
#include <png.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "generated_source.h"

namespace {

struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string rgba;
};

// libpng's simplified reader gives 8-bit sRGB with straight alpha: the file's
// own bytes for an 8-bit RGBA file that names no other gamma.
Image read_png(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str()))
    throw std::runtime_error("cannot read " + path + ": " + png.message);
  png.format = PNG_FORMAT_RGBA;
  Image image{png.width, png.height, std::string(PNG_IMAGE_SIZE(png), '\0')};
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr))
    throw std::runtime_error("cannot decode " + path + ": " + png.message);
  return image;
}

std::uint32_t dimension(std::string_view text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value == 0)
    throw std::runtime_error("not a size: " + std::string(text));
  return value;
}

std::string generate(const Image& image, const std::string& png, const std::string& header,
                     const std::string& symbol) {
  const auto split = symbol.rfind("::");
  if (split == std::string::npos) throw std::runtime_error("symbol needs a namespace: " + symbol);
  const std::string space = symbol.substr(0, split);
  std::ostringstream out;
  out << "// Generated from " << std::filesystem::path(png).filename().string()
      << " at build time. Do not edit.\n"
      << "// " << image.width << "x" << image.height
      << " RGBA, straight alpha, rows from the top.\n"
      << "#include \"" << header << "\"\n\n"
      << "namespace " << space << " {\n\n"
      << "const std::array<std::uint8_t, " << image.rgba.size() << "> "
      << symbol.substr(split + 2) << " = {";
  tavlora::tools::write_byte_list(out, image.rgba);
  out << "};\n\n}  // namespace " << space << "\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: tavlora_embed_image <png> <width> <height> <header> <symbol> "
                 "<output.cpp>\n";
    return 2;
  }
  const std::string png = argv[1];
  try {
    const std::uint32_t width = dimension(argv[2]);
    const std::uint32_t height = dimension(argv[3]);
    const Image image = read_png(png);
    if (image.width != width || image.height != height) {
      std::cerr << "tavlora_embed_image: " << png << " is " << image.width << "x" << image.height
                << ", expected " << width << "x" << height << "\n";
      return 1;
    }
    tavlora::tools::write_if_changed(argv[6], generate(image, png, argv[4], argv[5]));
  } catch (const std::exception& e) {
    std::cerr << "tavlora_embed_image: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
