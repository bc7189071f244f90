// The user's locale as a BCP-47 language tag, from the POSIX locale names
// the environment gives (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavlora::host {

// "en_US.UTF-8" -> "en-US", "pt_BR" -> "pt-BR", "de" -> "de"; nothing for
// "C", "POSIX" or a name that is not a language.
std::optional<std::string> bcp47_from_posix(std::string_view name);

// The first of `names`, in order of preference, that gives a tag.
std::optional<std::string> preferred_locale(std::span<const std::string_view> names);

}  // namespace tavlora::host
