/*
 * Maps a title-bar style name, compared ignoring ASCII case, to its enum; any unrecognised text
 * falls back to visible.
 */
#include "host/context/window_config.h"

#include "support/ascii_case.h"

namespace tavlora::host {

TitleBarStyle parse_title_bar_style(std::string_view text) {
  if (equals_ignoring_ascii_case(text, "transparent")) return TitleBarStyle::transparent;
  if (equals_ignoring_ascii_case(text, "overlay")) return TitleBarStyle::overlay;
  return TitleBarStyle::visible;
}

}  // namespace tavlora::host
