// UTF-8 checks and the lossy decoding browsers use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlora {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

bool is_valid_utf8(std::string_view bytes);

// Each maximal ill-formed subsequence becomes one U+FFFD; a leading
// byte-order mark stays.
std::string decode_utf8_lossy(std::string_view bytes);

// Reads the code point at `pos` and moves `pos` past it. An ill-formed
// subsequence reads as U+FFFD and is skipped as a whole.
char32_t next_code_point(std::string_view bytes, std::size_t& pos);

void append_utf8(std::string& out, char32_t code_point);
// Writes the one to four bytes at `out`; gives their end.
char* write_utf8(char* out, char32_t code_point);

}  // namespace tavlora
