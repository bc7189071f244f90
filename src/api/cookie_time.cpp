#include "api/cookie_time.h"

#include <array>
#include <cstdio>

#include "api/cookie_text.h"

namespace tavlora::api {
namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 7> kShortWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                            "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongWeekdays = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A left-to-right reader over one date text; every step fails softly.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
  bool literal(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }
  bool literal_nocase(std::string_view word) {
    if (!equal_ascii_nocase(text_.substr(pos_, word.size()), word)) return false;
    pos_ += word.size();
    return true;
  }
  // Between `min` and `max` ASCII digits.
  std::optional<int> number(std::size_t min, std::size_t max) {
    int value = 0;
    std::size_t count = 0;
    while (count < max && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    if (count < min) return std::nullopt;
    return value;
  }
  template <std::size_t N>
  std::optional<int> one_of(const std::array<std::string_view, N>& words) {
    for (std::size_t i = 0; i < N; ++i) {
      if (literal_nocase(words[i])) return static_cast<int>(i);
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Fields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

std::optional<UtcInstant> to_instant(const Fields& f) {
  if (f.month < 1 || f.month > 12 || f.hour > 23 || f.minute > 59 || f.second > 59) {
    return std::nullopt;
  }
  year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)},
                      day{static_cast<unsigned>(f.day)}};
  if (!date.ok()) return std::nullopt;
  return UtcInstant{sys_days{date} + hours{f.hour} + minutes{f.minute} + seconds{f.second}};
}

bool read_time(Scanner& s, Fields& f) {
  auto h = s.number(2, 2);
  if (!h || !s.literal(':')) return false;
  auto m = s.number(2, 2);
  if (!m || !s.literal(':')) return false;
  auto sec = s.number(2, 2);
  if (!sec) return false;
  f.hour = *h, f.minute = *m, f.second = *sec;
  return true;
}

bool read_year(Scanner& s, Fields& f) {
  auto y = s.number(1, 4);
  if (!y) return false;
  f.year = *y <= 68 ? *y + 2000 : *y <= 99 ? *y + 1900 : *y;
  return true;
}

// "06 Nov 1994" or "06-Nov-94": day, month and year joined by `sep`.
bool read_day_month_year(Scanner& s, char sep, Fields& f) {
  auto d = s.number(1, 2);
  if (!d || !s.literal(sep)) return false;
  auto m = s.one_of(kMonths);
  if (!m || !s.literal(sep)) return false;
  f.day = *d;
  f.month = *m + 1;
  return read_year(s, f);
}

bool read_time_gmt(Scanner& s, Fields& f) {
  return s.literal(' ') && read_time(s, f) && s.literal(' ') && s.literal_nocase("GMT") &&
         s.at_end();
}

std::optional<UtcInstant> parse_after_comma(std::string_view text, char sep) {
  Scanner s(text);
  Fields f;
  if (!read_day_month_year(s, sep, f) || !read_time_gmt(s, f)) return std::nullopt;
  return to_instant(f);
}

std::optional<UtcInstant> parse_asctime(std::string_view text) {
  // "Nov  6 08:49:37 1994" (the weekday is already read)
  Scanner s(text);
  Fields f;
  auto m = s.one_of(kMonths);
  if (!m || !s.literal(' ')) return std::nullopt;
  s.literal(' ');  // the blank that pads a one-digit day
  auto d = s.number(1, 2);
  if (!d || !s.literal(' ') || !read_time(s, f) || !s.literal(' ') || !read_year(s, f) ||
      !s.at_end()) {
    return std::nullopt;
  }
  f.month = *m + 1;
  f.day = *d;
  return to_instant(f);
}

struct Civil {
  year_month_day date;
  int weekday;
  long long hour, minute, second;
};

Civil to_civil(UtcInstant instant) {
  auto secs = floor<seconds>(instant);
  auto days = floor<std::chrono::days>(secs);
  hh_mm_ss<seconds> time{secs - days};
  return {year_month_day{days}, static_cast<int>(weekday{days}.c_encoding()),
          time.hours().count(), time.minutes().count(), time.seconds().count()};
}

}  // namespace

UtcInstant utc_now() { return time_point_cast<microseconds>(system_clock::now()); }

std::optional<UtcInstant> parse_cookie_date(std::string_view text) {
  Scanner s(text);
  if (auto day = s.one_of(kLongWeekdays)) {
    std::string_view rest = text.substr(kLongWeekdays[*day].size());
    if (!rest.starts_with(", ")) return std::nullopt;
    return parse_after_comma(rest.substr(2), '-');
  }
  if (!s.one_of(kShortWeekdays)) return std::nullopt;
  std::string_view rest = text.substr(3);
  if (rest.starts_with(", ")) {
    rest.remove_prefix(2);
    // IMF-fixdate separates day, month and year with blanks; its variant
    // with hyphens.
    char sep = rest.find('-') < rest.find(' ') ? '-' : ' ';
    return parse_after_comma(rest, sep);
  }
  if (rest.starts_with(' ')) return parse_asctime(rest.substr(1));
  return std::nullopt;
}

std::string format_imf_fixdate(UtcInstant instant) {
  Civil c = to_civil(instant);
  char out[64];
  std::snprintf(out, sizeof out, "%s, %02u %s %04d %02lld:%02lld:%02lld GMT",
                kShortWeekdays[c.weekday].data(), static_cast<unsigned>(c.date.day()),
                kMonths[static_cast<unsigned>(c.date.month()) - 1].data(),
                static_cast<int>(c.date.year()), c.hour, c.minute, c.second);
  return out;
}

std::optional<UtcInstant> parse_rfc3339(std::string_view text) {
  Scanner s(text);
  Fields f;
  auto y = s.number(4, 4);
  if (!y || !s.literal('-')) return std::nullopt;
  auto mo = s.number(2, 2);
  if (!mo || !s.literal('-')) return std::nullopt;
  auto d = s.number(2, 2);
  if (!d || !(s.literal('T') || s.literal('t')) || !read_time(s, f)) return std::nullopt;
  f.year = *y, f.month = *mo, f.day = *d;

  microseconds fraction{0};
  if (s.literal('.')) {
    // Digits past the sixth are read and dropped.
    int digits = 0;
    long long micros = 0;
    while (auto digit = s.number(1, 1)) {
      if (digits < 6) micros = micros * 10 + *digit;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 6; ++i) micros *= 10;
    fraction = microseconds{micros};
  }

  minutes offset{0};
  if (!(s.literal('Z') || s.literal('z'))) {
    int sign = s.literal('+') ? 1 : s.literal('-') ? -1 : 0;
    if (sign == 0) return std::nullopt;
    auto oh = s.number(2, 2);
    if (!oh || !s.literal(':')) return std::nullopt;
    auto om = s.number(2, 2);
    if (!om || *oh > 23 || *om > 59) return std::nullopt;
    offset = minutes{sign * (*oh * 60 + *om)};
  }
  if (!s.at_end()) return std::nullopt;
  auto local = to_instant(f);
  if (!local) return std::nullopt;
  return *local + fraction - offset;
}

std::string format_rfc3339_utc(UtcInstant instant) {
  Civil c = to_civil(instant);
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ",
                static_cast<int>(c.date.year()), static_cast<unsigned>(c.date.month()),
                static_cast<unsigned>(c.date.day()), c.hour, c.minute, c.second);
  return out;
}

}  // namespace tavlora::api
