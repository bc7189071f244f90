/*
 * Names a JSON value's kind for error messages, quoting scalars through dump(). 5 gives "integer
 * `5`", and "a" gives "string "a"" with dump's own quotes. Arrays and objects are named without
 * their contents.
 */
#include "host/json_kind.h"

namespace tavlora::host {

std::string describe_json_kind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string: return "string " + value.dump();
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    // Covers value types not listed above, such as binary or discarded.
    default: return "unknown value";
  }
}

}  // namespace tavlora::host
