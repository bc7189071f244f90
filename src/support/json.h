// JSON as the bridge reads and writes it: nlohmann values (objects keep
// their members in key byte order), a strict reader, a compact writer with
// fixed number and escape forms, and the texts that name a value's kind.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "support/expected.h"

namespace tavlora {

// RFC 8259 without extensions: no byte-order mark, at most 127 nested
// arrays/objects, numbers within double range, well-formed UTF-8 without
// lone surrogates. A repeated key keeps its last value. Integers that fit
// int64/uint64 stay exact; every other number is a double.
Result<nlohmann::json> parse_json_strict(std::string_view text);

// Reads `text` by the same rules and appends what write_json would write for
// the value, without building the value: for large texts, straight into the
// buffer that carries them on. On a refusal `out` is left as it was.
Result<void> rewrite_json_strict(std::string& out, std::string_view text);

// Compact text: no whitespace, members in key order, only `"`, `\` and
// controls escaped, doubles in their shortest round-trip form with a point
// or an exponent (2.0, 0.1, 1e21, 1.5e-7). Values of any depth.
std::string write_json(const nlohmann::json& value);
void append_json(std::string& out, const nlohmann::json& value);
void append_json_string(std::string& out, std::string_view text);

// The kind of a value as refusal texts name it: null, boolean `true`,
// integer `5`, floating point `1.5`, string "a\tb", sequence, map.
std::string describe_json_kind(const nlohmann::json& value);

}  // namespace tavlora
