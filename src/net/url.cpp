/*
 * Url reads components by slicing href_ at the offsets the parser stored, so no accessor
 * allocates. path_end() serves both path() and set_query(), which rebuilds everything after the
 * path and moves the fragment offset to match.
 */
#include "net/url.h"

#include "net/url/special_scheme.h"

namespace tavlora::net {

std::uint32_t Url::authority_end() const {
  // Without a host a "/." may stand before the path; it is no part of it.
  return host_kind_ == HostKind::none ? scheme_end_ + 1 : path_start_;
}

std::uint32_t Url::path_end() const {
  if (query_start_ != kNone) return query_start_;
  if (fragment_start_ != kNone) return fragment_start_;
  return static_cast<std::uint32_t>(href_.size());
}

std::string_view Url::scheme() const { return std::string_view(href_).substr(0, scheme_end_); }

std::optional<std::string_view> Url::host() const {
  if (host_kind_ == HostKind::none) return std::nullopt;
  return std::string_view(href_).substr(host_start_, host_end_ - host_start_);
}

std::string_view Url::path() const {
  return std::string_view(href_).substr(path_start_, path_end() - path_start_);
}

std::optional<std::string_view> Url::query() const {
  if (query_start_ == kNone) return std::nullopt;
  std::uint32_t end =
      fragment_start_ != kNone ? fragment_start_ : static_cast<std::uint32_t>(href_.size());
  return std::string_view(href_).substr(query_start_ + 1, end - query_start_ - 1);
}

std::optional<std::string_view> Url::fragment() const {
  if (fragment_start_ == kNone) return std::nullopt;
  return std::string_view(href_).substr(fragment_start_ + 1);
}

bool Url::is_special() const { return url::is_special_scheme(scheme()); }

void Url::set_query(std::optional<std::string_view> query) {
  // The fragment is copied out first because the resize below cuts it off.
  std::string fragment;
  if (fragment_start_ != kNone) fragment = href_.substr(fragment_start_);
  href_.resize(path_end());
  query_start_ = kNone;
  if (query) {
    query_start_ = static_cast<std::uint32_t>(href_.size());
    href_ += '?';
    href_ += *query;
  }
  if (fragment_start_ != kNone) {
    fragment_start_ = static_cast<std::uint32_t>(href_.size());
    href_ += fragment;
  }
}

}  // namespace tavlora::net
