/*
 * Builds a multipart/form-data body in memory. Fields are kept in the order added, and each gets a
 * Content-Disposition header, with a Content-Type line for files that carry one. body() frames the
 * fields with a boundary drawn once per form. build_multipart_form turns the page's parts into
 * fields, decoding file data from base64 and normalising the media type before adding the field.
 */
#include "api/multipart_form.h"

#include <cstdint>
#include <random>

#include "api/media_type.h"
#include "support/base64.h"

namespace tavlora::api {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

std::string draw_boundary() {
  // Seeded once per thread; the boundary only has to be unlikely in content.
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::string boundary;
  // Four groups of 16 hex digits plus three '-' make 67 characters.
  boundary.reserve(67);
  for (int group = 0; group < 4; ++group) {
    if (group > 0) boundary += '-';
    const std::uint64_t draw = random();
    // Walks sixteen nibbles from the top, so every draw gives exactly 16 digits, leading zeros
    // included.
    for (int shift = 60; shift >= 0; shift -= 4) boundary += hex_digits[(draw >> shift) & 0xF];
  }
  return boundary;
}

bool name_byte_needs_encoding(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  // Controls, space, DEL and every byte from 0x80 up force the encoded form, as do the listed
  // punctuation marks.
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"': case '#': case '%': case '/': case '<': case '>': case '?': case '`': case '{':
    case '}':
      return true;
    default:
      return false;
  }
}

void append_field_name(std::string& out, std::string_view name) {
  bool plain = true;
  // One such byte anywhere switches the whole name to the name* form, e.g. "a b" becomes
  // name*=utf-8''a%20b.
  for (char c : name) plain = plain && !name_byte_needs_encoding(c);
  if (plain) {
    out += "name=\"";
    out += name;
    out += '"';
    return;
  }
  out += "name*=utf-8''";
  for (char byte : name) {
    if (name_byte_needs_encoding(byte)) {
      const auto c = static_cast<unsigned char>(byte);
      out += '%';
      out += "0123456789ABCDEF"[c >> 4];
      out += "0123456789ABCDEF"[c & 0xF];
    } else {
      out += byte;
    }
  }
}

void append_escaped_filename(std::string& out, std::string_view filename) {
  for (char c : filename) {
    // Backslash, quote, CR and LF get a leading backslash; other bytes, non-ASCII ones included,
    // are copied as they are.
    if (c == '\\' || c == '"' || c == '\r' || c == '\n') out += '\\';
    out += c;
  }
}

}  // namespace

MultipartForm::MultipartForm() : boundary_(draw_boundary()) {}

void MultipartForm::add_text(std::string name, std::string value) {
  fields_.push_back({std::move(name), std::move(value), std::nullopt, std::nullopt});
}

void MultipartForm::add_file(std::string name, std::string content, std::string filename,
                             std::optional<std::string> media_type) {
  fields_.push_back({std::move(name), std::move(content), std::move(filename), std::move(media_type)});
}

std::string MultipartForm::content_type() const {
  return "multipart/form-data; boundary=" + boundary_;
}

std::string multipart_field_header(const MultipartForm::Field& field) {
  std::string header = "Content-Disposition: form-data; ";
  append_field_name(header, field.name);
  if (field.filename) {
    header += "; filename=\"";
    append_escaped_filename(header, *field.filename);
    header += '"';
  }
  if (field.media_type) {
    header += "\r\nContent-Type: ";
    header += *field.media_type;
  }
  return header;
}

std::string MultipartForm::body() const {
  // An empty form gives no bytes at all, not even the closing delimiter.
  if (fields_.empty()) return {};
  std::vector<std::string> headers;
  headers.reserve(fields_.size());
  // The closing "--", boundary and "--\r\n" take 6 bytes plus the boundary. Each field adds "--",
  // "\r\n", "\r\n\r\n" and "\r\n", which is 10 bytes plus the boundary, so the reserve equals the
  // final length.
  std::size_t total = 6 + boundary_.size();
  for (const auto& field : fields_) {
    // Headers are built once and kept, so the sizes counted here are the ones appended below.
    headers.push_back(multipart_field_header(field));
    total += 10 + boundary_.size() + headers.back().size() + field.content.size();
  }
  std::string out;
  out.reserve(total);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    out += "--";
    out += boundary_;
    out += "\r\n";
    out += headers[i];
    out += "\r\n\r\n";
    out += fields_[i].content;
    out += "\r\n";
  }
  out += "--";
  out += boundary_;
  out += "--\r\n";
  return out;
}

Result<MultipartForm> build_multipart_form(std::vector<MultipartPart> parts) {
  MultipartForm form;
  for (auto& part : parts) {
    if (auto* text = std::get_if<MultipartPart::Text>(&part.part)) {
      form.add_text(std::move(text->name), std::move(text->value));
      continue;
    }
    // Not a Text, so the variant holds a File.
    auto& file = std::get<MultipartPart::File>(part.part);
    auto content = base64_decode(file.data_base64);
    if (!content)
      return unexpected("invalid base64 in multipart file " + file.name + ": " + content.error());
    std::optional<std::string> media_type;
    if (file.mime) {
      media_type = parse_media_type(*file.mime);
      // A mime that does not parse refuses the whole form; "" is refused too, since its type is
      // empty. An absent mime leaves the field without a Content-Type line.
      if (!media_type) return unexpected("multipart mime " + *file.mime + ": builder error");
    }
    form.add_file(std::move(file.name), std::move(*content), std::move(file.filename),
                  std::move(media_type));
  }
  return form;
}

}  // namespace tavlora::api
