/*
 * Turns POSIX locale names into BCP-47 tags. It keeps a two- or three-letter language and, when
 * one follows an underscore, a two-letter or three-digit territory. preferred_locale tries names
 * in order and keeps the first that gives a tag.
 */
#include "host/plugins/os_locale.h"

#include <algorithm>

#include <cctype>

namespace tavlora::host {
namespace {

// Empty text is false. Each char goes to the classifier as unsigned char, because the <cctype>
// tests take only values an unsigned char can hold.
bool all_of_class(std::string_view text, int (*test)(int)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
    return test(static_cast<unsigned char>(c)) != 0;
  });
}

}  // namespace

std::optional<std::string> bcp47_from_posix(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  name = name.substr(0, std::min(name.find('.'), name.find('@')));
  // The codeset and modifier are already cut off here: "en_us.UTF-8" leaves "en_us", language "en"
  // and territory "us", giving the tag "en-US".
  const auto underscore = name.find('_');
  const std::string_view language = name.substr(0, underscore);
  if (language.size() < 2 || language.size() > 3 || !all_of_class(language, isalpha))
    return std::nullopt;
  std::string tag;
  for (char c : language) tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (underscore == std::string_view::npos) return tag;
  const std::string_view territory = name.substr(underscore + 1);
  // A territory such as "Latn" in "sr_Latn" fits neither form, so the tag stays "sr". "es_419"
  // gives "es-419".
  const bool region = (territory.size() == 2 && all_of_class(territory, isalpha)) ||
                      (territory.size() == 3 && all_of_class(territory, isdigit));
  if (!region) return tag;
  tag += '-';
  for (char c : territory) tag += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tag;
}

std::optional<std::string> preferred_locale(std::span<const std::string_view> names) {
  for (const auto name : names)
    if (auto tag = bcp47_from_posix(name)) return tag;
  return std::nullopt;
}

}  // namespace tavlora::host
