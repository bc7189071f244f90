// A multipart/form-data body held whole in memory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/multipart_part.h"
#include "support/expected.h"

namespace tavlora::api {

class MultipartForm {
 public:
  struct Field {
    std::string name;
    std::string content;
    std::optional<std::string> filename;
    std::optional<std::string> media_type;  // already normalised
  };

  // Draws a boundary of its own: four 64-bit draws in hex, joined by "-".
  MultipartForm();

  void add_text(std::string name, std::string value);
  void add_file(std::string name, std::string content, std::string filename,
                std::optional<std::string> media_type);

  const std::string& boundary() const { return boundary_; }
  const std::vector<Field>& fields() const { return fields_; }
  // "multipart/form-data; boundary=<boundary>"
  std::string content_type() const;
  // The bytes on the wire; empty for a form without fields.
  std::string body() const;

 private:
  std::string boundary_;
  std::vector<Field> fields_;
};

// "Content-Disposition: form-data; name=..." with the file name and the
// Content-Type line when the field has them; no line break at the end.
std::string multipart_field_header(const MultipartForm::Field& field);

// One field per part, in order. A file part's `dataBase64` is decoded and its
// `mime` parsed; the first part that fails ends the form with its text.
Result<MultipartForm> build_multipart_form(std::vector<MultipartPart> parts);

}  // namespace tavlora::api
