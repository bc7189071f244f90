/*
 * Reads the virtual display through X tools run with run_tool, in the XTools environment and
 * scratch folder. import writes the root window as raw 8-bit RGB, whose size is checked against
 * the fixed screen size. xdotool lists windows and reports the focus, while xwininfo and xprop
 * give a window's geometry and properties. A failing tool comes back as the error of the Expected.
 */
#include "x_screen.h"

#include <chrono>
#include <sstream>

#include "child_process.h"
#include "desktop_session.h"

namespace tavlora::e2e {
namespace {

using namespace std::chrono_literals;

int number_after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  // Returns -1 when the label is absent. std::stoi skips the spaces that follow the label, so
  // "Width: 800" gives 800.
  return at == std::string::npos ? -1 : std::stoi(text.substr(at + label.size()));
}

}  // namespace

std::string to_string(Rgb colour) {
  char text[8];
  // Eight bytes hold "#", six hex digits and the terminator; {255, 0, 16} gives "#ff0010".
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

Rgb Screenshot::at(int x, int y) const {
  // Row-major with 3 bytes a pixel: at width 1920, (2, 1) starts at (1920 + 2) * 3 = 5766.
  const auto i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Expected<Screenshot, std::string> XTools::screenshot() const {
  const auto file = scratch_dir + "/screen.rgb";
  auto done = run_tool({"import", "-window", "root", "-depth", "8", "rgb:" + file}, env,
                       scratch_dir, 20s);
  if (!done) return unexpected(done.error());
  Screenshot shot{kScreenWidth, kScreenHeight, {}};
  const auto bytes = read_file(file);
  shot.rgb.assign(bytes.begin(), bytes.end());
  // The full screen must be 1920 * 1080 * 3 = 6220800 bytes; any other size is an error.
  if (shot.rgb.size() != static_cast<std::size_t>(shot.width) * shot.height * 3) {
    return unexpected("screenshot has " + std::to_string(shot.rgb.size()) + " bytes");
  }
  return shot;
}

Expected<std::vector<std::string>, std::string> XTools::windows_of(int pid) const {
  // xdotool exits 1 when nothing matches; that is an empty list here.
  auto listed = run_tool({"sh", "-c",
                          "xdotool search --onlyvisible --pid " + std::to_string(pid) +
                              " || true"},
                         env, scratch_dir, 10s);
  if (!listed) return unexpected(listed.error());
  std::vector<std::string> ids;
  std::istringstream lines(*listed);
  // xdotool prints one id per line, and blank lines are skipped.
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) ids.push_back(line);
  }
  return ids;
}

Expected<std::string, std::string> XTools::focused_window() const {
  auto focused = run_tool({"xdotool", "getwindowfocus"}, env, scratch_dir, 10s);
  if (!focused) return unexpected(focused.error());
  // Keeps only the first line, without its newline.
  return focused->substr(0, focused->find('\n'));
}

Expected<WindowGeometry, std::string> XTools::geometry(const std::string& window) const {
  auto info = run_tool({"xwininfo", "-id", window}, env, scratch_dir, 10s);
  if (!info) return unexpected(info.error());
  return WindowGeometry{number_after(*info, "Absolute upper-left X:"),
                        number_after(*info, "Absolute upper-left Y:"),
                        number_after(*info, "Width:"), number_after(*info, "Height:")};
}

Expected<std::string, std::string> XTools::properties(const std::string& window,
                                                      std::vector<std::string> names) const {
  std::vector<std::string> argv = {"xprop", "-id", window};
  // The names follow the window id, so xprop prints only those properties.
  argv.insert(argv.end(), names.begin(), names.end());
  return run_tool(argv, env, scratch_dir, 10s);
}

}  // namespace tavlora::e2e
