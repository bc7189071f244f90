/*
 * Serialises an nlohmann::json value into compact JSON text appended to a string. append_tree
 * walks containers with its own stack, writing brackets, commas and object keys itself, and hands
 * each leaf to append_scalar. Strings and keys go through append_json_string, which copies runs of
 * plain bytes and escapes only the bytes marked in kJsonEscapes. Non-finite floats and null become
 * null, and binary values become arrays of byte numbers.
 */
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/float_text.h"
#include "support/json_escapes.h"
#include "support/json.h"

namespace tavlora {
namespace {

using nlohmann::json;

template <class Integer>
void append_integer(std::string& out, Integer value) {
  // 24 bytes covers the longest 64-bit text: 20 digits, or 19 digits and a minus sign. to_chars
  // writes no terminator, so result.ptr marks the end.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_number_or_null(std::string& out, double value) {
  // JSON has no text for these; a value read from JSON never holds them.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  append_shortest_double(out, value, ExponentSign::kOnlyMinus);
}

void append_scalar(std::string& out, const json& value) {
  switch (value.type()) {
    case json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      break;
    case json::value_t::number_integer:
      append_integer(out, value.get<std::int64_t>());
      break;
    case json::value_t::number_unsigned:
      append_integer(out, value.get<std::uint64_t>());
      break;
    case json::value_t::number_float:
      append_number_or_null(out, value.get<double>());
      break;
    case json::value_t::string:
      append_json_string(out, value.get_ref<const std::string&>());
      break;
    // Binary data has no JSON form, so it is written as numbers: bytes {1, 255} give "[1,255]".
    case json::value_t::binary: {
      out += '[';
      bool first = true;
      for (const std::uint8_t byte : value.get_binary()) {
        if (!first) out += ',';
        first = false;
        append_integer(out, byte);
      }
      out += ']';
      break;
    }
    // Null, and any other type that reaches this point, is written as null.
    default:
      out += "null";
      break;
  }
}

// Walks the tree with a stack of its own: a value from outside may nest
// deeper than a thread's stack would allow recursion.
void append_tree(std::string& out, const json& root) {
  struct Open {
    const json* container;
    json::const_iterator next;
  };
  std::vector<Open> open;
  const json* value = &root;
  for (;;) {
    // Only containers with children are pushed, each with an iterator on its first child; empty
    // ones are written whole, so every entry on the stack still has something to write or close.
    if (value->is_structured() && !value->empty()) {
      out += value->is_array() ? '[' : '{';
      open.push_back({value, value->cbegin()});
    } else if (value->is_structured()) {
      out += value->is_array() ? "[]" : "{}";
    } else {
      append_scalar(out, *value);
    }
    // On to the next value, closing the containers that are done.
    for (;;) {
      if (open.empty()) return;
      Open& top = open.back();
      // A finished container closes and the loop goes on to its parent, which may be finished too:
      // for [[1]], after the 1 this writes "]]".
      if (top.next == top.container->cend()) {
        out += top.container->is_array() ? ']' : '}';
        open.pop_back();
        continue;
      }
      // The iterator is still on the first child only before that child is written, so every child
      // but the first gets a comma.
      if (top.next != top.container->cbegin()) out += ',';
      if (top.container->is_object()) {
        append_json_string(out, top.next.key());
        out += ':';
      }
      value = &*top.next;
      // Advance before descending, so that when this child is done the loop finds its next
      // sibling.
      ++top.next;
      break;
    }
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes with no escape stay in the pending run; for a"b, "a" is copied here, the quote's
    // escape follows, and "b" is copied after the loop.
    if (kJsonEscapes[byte] == 0) continue;
    out.append(text.substr(copied, i - copied));
    copied = i + 1;
    char escape[6];
    // write_json_escape returns the number of the six bytes it filled.
    out.append(escape, write_json_escape(escape, byte));
  }
  out.append(text.substr(copied));
  out += '"';
}

void append_json(std::string& out, const nlohmann::json& value) { append_tree(out, value); }

std::string write_json(const nlohmann::json& value) {
  std::string out;
  append_json(out, value);
  return out;
}

}  // namespace tavlora
