#include "api/multipart_part.h"

#include <span>
#include <string_view>

#include "api/record_reading.h"

namespace tavlora::api {

namespace {

enum class Variant { text, file };

constexpr std::string_view text_elements = "struct variant MultipartPart::Text with 2 elements";
constexpr std::string_view file_elements = "struct variant MultipartPart::File with 4 elements";

Result<Variant> read_multipart_variant(const nlohmann::json& tag) {
  if (!tag.is_string()) return unexpected(invalid_type(tag, "variant identifier"));
  const auto& name = tag.get_ref<const std::string&>();
  if (name == "text") return Variant::text;
  if (name == "file") return Variant::file;
  return unexpected("unknown variant `" + name + "`, expected `text` or `file`");
}

// `mime`: a string, or null for none.
Result<std::optional<std::string>> read_mime(const nlohmann::json& value) {
  if (value.is_null()) return std::optional<std::string>();
  auto text = read_string(value);
  if (!text) return unexpected(std::move(text.error()));
  return std::optional<std::string>(std::move(*text));
}

// A string field of a part and where its value goes.
struct FieldSlot {
  std::string_view key;
  std::optional<std::string>* target;
};

// Reads the entries whose keys are the variant's fields, in key order; other
// keys (`kind` and the other variant's fields included) are skipped whatever
// their values. Then reports the first missing field in `slots` order.
Result<void> read_object_fields(const nlohmann::json& object, std::span<const FieldSlot> slots,
                                std::optional<std::string>* mime) {
  for (const auto& [key, value] : object.items()) {
    if (mime && key == "mime") {
      auto read = read_mime(value);
      if (!read) return unexpected(std::move(read.error()));
      *mime = std::move(*read);
      continue;
    }
    for (const auto& slot : slots) {
      if (key != slot.key) continue;
      auto read = read_string(value);
      if (!read) return unexpected(std::move(read.error()));
      *slot.target = std::move(*read);
    }
  }
  for (const auto& slot : slots)
    if (!*slot.target) return unexpected(missing_field(slot.key));
  return {};
}

// The object shape: the entries other than `kind`, in key order.
Result<MultipartPart> visit_object(const nlohmann::json& object, Variant variant) {
  std::optional<std::string> name, second, third;
  if (variant == Variant::text) {
    const FieldSlot slots[] = {{"name", &name}, {"value", &second}};
    if (auto read = read_object_fields(object, slots, nullptr); !read)
      return unexpected(std::move(read.error()));
    return MultipartPart{MultipartPart::Text{std::move(*name), std::move(*second)}};
  }
  // Missing fields are reported in declared order: name, filename, dataBase64.
  const FieldSlot slots[] = {{"name", &name}, {"filename", &second}, {"dataBase64", &third}};
  std::optional<std::string> mime;
  if (auto read = read_object_fields(object, slots, &mime); !read)
    return unexpected(std::move(read.error()));
  return MultipartPart{
      MultipartPart::File{std::move(*name), std::move(*second), std::move(mime), std::move(*third)}};
}

// The array shape: the elements after the tag are the fields in declared
// order, each read when reached, so a type fault shows before a count fault.
Result<MultipartPart> visit_array(std::span<const nlohmann::json> fields, Variant variant) {
  const std::size_t count = fields.size();
  const auto expected_elements = variant == Variant::text ? text_elements : file_elements;
  if (count == 0) return unexpected(invalid_length(0, expected_elements));
  auto name = read_string(fields[0]);
  if (!name) return unexpected(std::move(name.error()));
  if (count == 1) return unexpected(invalid_length(1, expected_elements));
  auto second = read_string(fields[1]);
  if (!second) return unexpected(std::move(second.error()));
  if (variant == Variant::text) {
    if (count > 2) return unexpected(invalid_length(count, "2 elements in sequence"));
    return MultipartPart{MultipartPart::Text{std::move(*name), std::move(*second)}};
  }
  // Two fields: `mime` counts as none and the missing `dataBase64` is the
  // third of the struct's elements.
  if (count == 2) return unexpected(invalid_length(3, expected_elements));
  auto mime = read_mime(fields[2]);
  if (!mime) return unexpected(std::move(mime.error()));
  if (count == 3) return unexpected(invalid_length(3, expected_elements));
  auto data = read_string(fields[3]);
  if (!data) return unexpected(std::move(data.error()));
  if (count > 4) return unexpected(invalid_length(count, "4 elements in sequence"));
  return MultipartPart{MultipartPart::File{std::move(*name), std::move(*second), std::move(*mime),
                                           std::move(*data)}};
}

}  // namespace

Result<MultipartPart> read_multipart_part(const nlohmann::json& element) {
  if (element.is_object()) {
    // The tag is read before any field, wherever `kind` sits among the keys.
    const auto tag = element.find("kind");
    if (tag == element.end()) return unexpected(missing_field("kind"));
    auto variant = read_multipart_variant(*tag);
    if (!variant) return unexpected(std::move(variant.error()));
    return visit_object(element, *variant);
  }
  if (element.is_array()) {
    if (element.empty()) return unexpected(missing_field("kind"));
    auto variant = read_multipart_variant(element[0]);
    if (!variant) return unexpected(std::move(variant.error()));
    const auto& elements = element.get_ref<const nlohmann::json::array_t&>();
    return visit_array(std::span(elements).subspan(1), *variant);
  }
  return unexpected(invalid_type(element, "internally tagged enum MultipartPart"));
}

Result<std::optional<std::vector<MultipartPart>>> deserialize_multipart_parts(
    const nlohmann::json& value) {
  return read_optional_sequence<MultipartPart>(value, read_multipart_part);
}

}  // namespace tavlora::api
