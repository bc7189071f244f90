#include "net/url/idna.h"

#include <unicode/uidna.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "support/ascii_case.h"

namespace tavlora::net::url {
namespace {

struct UidnaCloser {
  void operator()(UIDNA* p) const { uidna_close(p); }
};

// A UTS #46 instance is immutable once open and safe to share across threads.
const UIDNA* uts46() {
  static const std::unique_ptr<UIDNA, UidnaCloser> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* p =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return std::unique_ptr<UIDNA, UidnaCloser>(U_SUCCESS(status) ? p : nullptr);
  }();
  return instance.get();
}

// ICU always reports these; URLs turn off the checks behind them.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// ASCII maps to its lower case alone: like browsers, URLs leave ASCII labels
// unchecked, "xn--" ones included.
bool needs_uts46(std::string_view domain) {
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

}  // namespace

bool append_domain_to_ascii(std::string& out, std::string_view domain) {
  const std::size_t start = out.size();
  if (!needs_uts46(domain)) {
    out.resize(start + domain.size());
    for (std::size_t i = 0; i < domain.size(); ++i) out[start + i] = ascii_lower(domain[i]);
    return !domain.empty();
  }
  const UIDNA* idna = uts46();
  // ICU counts in 32-bit lengths.
  if (!idna || domain.size() > INT32_MAX / 8) return false;
  auto capacity = static_cast<int32_t>(domain.size() * 4 + 64);
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.resize(start + static_cast<std::size_t>(capacity));
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    int32_t length =
        uidna_nameToASCII_UTF8(idna, domain.data(), static_cast<int32_t>(domain.size()),
                               out.data() + start, capacity, &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      capacity = length;
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return false;
    out.resize(start + static_cast<std::size_t>(length));
    return length > 0;
  }
  return false;
}

}  // namespace tavlora::net::url
