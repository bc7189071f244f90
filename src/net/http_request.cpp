#include <algorithm>

#include "net/http_client.h"
#include "net/http_field_rules.h"
#include "support/ascii_case.h"

namespace tavlora::net {

HttpRequest::HttpRequest(std::string method, Url url)
    : method_(std::move(method)), url_(std::move(url)) {}

void HttpRequest::append_header(std::string_view name, std::string_view value) {
  if (failed_) return;
  if (!is_token(name) || !is_field_value(value)) {
    failed_ = true;
    return;
  }
  auto same_name = [name](const Field& f) { return equals_ignoring_ascii_case(f.first, name); };
  if (auto it = std::find_if(headers_.begin(), headers_.end(), same_name); it != headers_.end()) {
    it->second.emplace_back(value);
  } else {
    headers_.push_back({std::string(name), {std::string(value)}});
  }
}

bool HttpRequest::has_header(std::string_view name) const {
  return std::any_of(headers_.begin(), headers_.end(),
                     [name](const Field& f) { return equals_ignoring_ascii_case(f.first, name); });
}

void HttpRequest::set_body(std::string bytes) {
  if (!failed_) body_ = std::move(bytes);
}

void HeaderMap::append(std::string_view name, std::string value) {
  auto same_name = [name](const Entry& e) { return equals_ignoring_ascii_case(e.name, name); };
  auto it = std::find_if(entries_.begin(), entries_.end(), same_name);
  last_entry_ = static_cast<std::size_t>(it - entries_.begin());
  if (it != entries_.end()) {
    it->values.push_back(std::move(value));
    return;
  }
  Entry entry{std::string(name), {std::move(value)}};
  for (char& c : entry.name) c = ascii_lower(c);
  entries_.push_back(std::move(entry));
}

void HeaderMap::continue_last_value(std::string_view more) {
  if (last_entry_ >= entries_.size()) return;
  std::string& value = entries_[last_entry_].values.back();
  if (!value.empty()) value += ' ';
  value += more;
}

const std::vector<std::string>* HeaderMap::find(std::string_view lower_name) const {
  for (const Entry& e : entries_) {
    if (e.name == lower_name) return &e.values;
  }
  return nullptr;
}

namespace {

std::string_view phrase(HttpError::Kind kind) {
  switch (kind) {
    case HttpError::Kind::builder:
      return "builder error";
    case HttpError::Kind::request:
      return "error sending request";
    case HttpError::Kind::redirect:
      return "error following redirect";
    case HttpError::Kind::body:
      return "request or response body error";
    case HttpError::Kind::upgrade:
      return "error upgrading connection";
  }
  return "error sending request";
}

}  // namespace

std::string HttpError::to_string() const {
  std::string text(phrase(kind));
  if (url) text += " for url (" + *url + ")";
  return text;
}

}  // namespace tavlora::net
