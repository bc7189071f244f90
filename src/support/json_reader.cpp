#include <cstdint>
#include <vector>

#include "support/json.h"

namespace tavlora {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxNesting = 127;

// Builds the value from the parser's events. The parser itself keeps its
// own stack rather than recursing; this builder stops it at the nesting
// limit.
class StrictBuilder : public nlohmann::json_sax<json> {
 public:
  json result;
  std::string error;

  bool null() override { return put(nullptr); }
  bool boolean(bool value) override { return put(value); }
  bool number_integer(number_integer_t value) override { return put(value); }
  bool number_unsigned(number_unsigned_t value) override { return put(value); }
  bool number_float(number_float_t value, const string_t&) override { return put(value); }
  bool string(string_t& value) override { return put(std::move(value)); }
  bool binary(binary_t& value) override { return put(json::binary(std::move(value))); }

  bool start_object(std::size_t) override { return open(json::object()); }
  bool key(string_t& key) override {
    // A repeated key keeps its last value.
    member_ = &(*stack_.back())[std::move(key)];
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // Drop the library's "[json.exception.parse_error.101] " tag.
    error = e.what();
    if (const auto tag_end = error.find("] "); error.starts_with("[json.exception.") && tag_end != std::string::npos) {
      error.erase(0, tag_end + 2);
    }
    return false;
  }

 private:
  json* place(json&& value) {
    if (stack_.empty()) {
      result = std::move(value);
      return &result;
    }
    json& container = *stack_.back();
    if (container.is_array()) {
      container.get_ref<json::array_t&>().push_back(std::move(value));
      return &container.get_ref<json::array_t&>().back();
    }
    *member_ = std::move(value);
    return member_;
  }
  bool put(json&& value) {
    place(std::move(value));
    return true;
  }
  bool open(json&& container) {
    if (stack_.size() == kMaxNesting) {
      error = "nesting deeper than 127 levels";
      return false;
    }
    stack_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  std::vector<json*> stack_;
  json* member_ = nullptr;
};

}  // namespace

Result<nlohmann::json> parse_json_strict(std::string_view text) {
  // The parser would skip a byte-order mark; JSON text must not carry one.
  if (text.starts_with("\xEF\xBB\xBF")) return unexpected(std::string("byte-order mark before the value"));
  // The parser takes a NUL byte for the end of the input; JSON text never
  // holds one raw, so nothing may follow it unseen.
  if (text.find('\0') != std::string_view::npos) return unexpected(std::string("NUL byte in JSON text"));
  StrictBuilder builder;
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
  if (!ok) {
    if (builder.error.empty()) builder.error = "invalid JSON";
    return unexpected(std::move(builder.error));
  }
  return std::move(builder.result);
}

}  // namespace tavlora
