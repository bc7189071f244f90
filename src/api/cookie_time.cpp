/*
 * Reads Set-Cookie dates and the file's RFC 3339 times, and writes both forms. Each parser runs a
 * Scanner left to right over the text, fills a Fields record, and lets to_instant reject
 * impossible dates; parse_cookie_date tries the four Set-Cookie forms in turn. The writers split
 * an instant with to_civil and fill digits into a fixed pattern, with append_with_year placing the
 * year.
 */
#include "api/cookie_time.h"

#include <array>
#include <cstring>


namespace tavlora::api {
namespace {

using namespace std::chrono;

constexpr std::array<std::string_view, 7> kShortWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                            "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 7> kLongWeekdays = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A left-to-right reader over one date text; every step fails softly. The
// date forms are case-sensitive, as HTTP's dates are.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  bool literal(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool literal(std::string_view word) {
    // substr clamps at the end, so a word running past the text simply fails to match.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  // Between `min` and `max` ASCII digits.
  std::optional<int> number(std::size_t min, std::size_t max) {
    int value = 0;
    std::size_t count = 0;
    // Stops after `max` digits, so "19945" read with a maximum of 4 yields 1994 and leaves the 5.
    while (count < max && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = value * 10 + (text_[pos_] - '0');
      ++pos_;
      ++count;
    }
    // Fewer than `min` digits fails; the position is not rewound, since each parse owns its
    // Scanner and gives up on failure.
    if (count < min) return std::nullopt;
    return value;
  }
  template <std::size_t N>
  std::optional<int> one_of(const std::array<std::string_view, N>& words) {
    // The first word that matches, in array order, gives the index.
    for (std::size_t i = 0; i < N; ++i) {
      if (literal(words[i])) return static_cast<int>(i);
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
  // Time fields are range-checked here, so a leap second of 60 fails; the day is left to
  // date.ok(), which refuses 30 Feb or 31 Apr.
  if (f.month < 1 || f.month > 12 || f.hour > 23 || f.minute > 59 || f.second > 59) {
    return std::nullopt;
  }
  year_month_day date{year{f.year}, month{static_cast<unsigned>(f.month)},
                      day{static_cast<unsigned>(f.day)}};
  if (!date.ok()) return std::nullopt;
  return UtcInstant{sys_days{date} + hours{f.hour} + minutes{f.minute} + seconds{f.second}};
}

// "08:49:37"
bool read_time(Scanner& s, Fields& f) {
  auto h = s.number(2, 2);
  // Two digits each, colons between: "8:49:37" fails.
  if (!h || !s.literal(':')) return false;
  auto m = s.number(2, 2);
  if (!m || !s.literal(':')) return false;
  auto sec = s.number(2, 2);
  if (!sec) return false;
  f.hour = *h, f.minute = *m, f.second = *sec;
  return true;
}

// Years below 69 are 20xx and 69 to 99 are 19xx, however many digits
// carried them ("0068" too).
bool read_year(Scanner& s, Fields& f, std::size_t min_digits, std::size_t max_digits) {
  auto y = s.number(min_digits, max_digits);
  if (!y) return false;
  // Example: "94" gives 1994, "68" gives 2068, "100" stays 100 and "1994" stays 1994.
  f.year = *y <= 68 ? *y + 2000 : *y <= 99 ? *y + 1900 : *y;
  return true;
}

bool read_day(Scanner& s, Fields& f) {
  auto d = s.number(2, 2);
  if (!d) return false;
  f.day = *d;
  return true;
}

bool read_month(Scanner& s, Fields& f) {
  auto m = s.one_of(kMonths);
  if (!m) return false;
  f.month = *m + 1;
  return true;
}

// "06 Nov 1994", "06-Nov-94" or "06-Nov-1994": a two-digit day, the month and
// the year, joined by `sep`.
bool read_day_month_year(Scanner& s, Fields& f, char sep, std::size_t year_min,
                         std::size_t year_max) {
  return read_day(s, f) && s.literal(sep) && read_month(s, f) && s.literal(sep) &&
         read_year(s, f, year_min, year_max);
}

bool read_time_gmt_end(Scanner& s, Fields& f) {
  // The whole text must be used: anything after " GMT" fails the form.
  return s.literal(' ') && read_time(s, f) && s.literal(" GMT") && s.at_end();
}

// "Sun, 06 Nov 1994 08:49:37 GMT", or with hyphens: "Sun, 06-Nov-1994 ...".
std::optional<UtcInstant> parse_imf_fixdate(std::string_view text, char sep) {
  Scanner s(text);
  Fields f;
  if (!s.one_of(kShortWeekdays) || !s.literal(", ") || !read_day_month_year(s, f, sep, 1, 4) ||
      !read_time_gmt_end(s, f)) {
    return std::nullopt;
  }
  return to_instant(f);
}

// "Sunday, 06-Nov-94 08:49:37 GMT"
std::optional<UtcInstant> parse_rfc850(std::string_view text) {
  Scanner s(text);
  Fields f;
  if (!s.one_of(kLongWeekdays) || !s.literal(", ") || !read_day_month_year(s, f, '-', 2, 2) ||
      !read_time_gmt_end(s, f)) {
    return std::nullopt;
  }
  return to_instant(f);
}

// "Sun Nov  6 08:49:37 1994": the day is two characters, a blank pads one
// digit.
std::optional<UtcInstant> parse_asctime(std::string_view text) {
  Scanner s(text);
  Fields f;
  if (!s.one_of(kShortWeekdays) || !s.literal(' ') || !read_month(s, f) || !s.literal(' ')) {
    return std::nullopt;
  }
  // A second blank means a padded one-digit day: "Nov  6" reads 6, while "Nov 06" takes the
  // two-digit path.
  if (s.literal(' ')) {
    auto d = s.number(1, 1);
    if (!d) return std::nullopt;
    f.day = *d;
  } else if (!read_day(s, f)) {
    return std::nullopt;
  }
  if (!s.literal(' ') || !read_time(s, f) || !s.literal(' ') || !read_year(s, f, 1, 4) ||
      !s.at_end()) {
    return std::nullopt;
  }
  return to_instant(f);
}

struct Civil {
  year_month_day date;
  unsigned weekday;
  int hour, minute, second;
};

// floor keeps the time of day non-negative for instants before 1970; c_encoding numbers Sunday 0,
// matching kShortWeekdays.
Civil to_civil(UtcInstant instant) {
  auto secs = floor<seconds>(instant);
  auto days = floor<std::chrono::days>(secs);
  hh_mm_ss<seconds> time{secs - days};
  return {year_month_day{days}, weekday{days}.c_encoding(), static_cast<int>(time.hours().count()),
          static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count())};
}

// The date texts are filled into a fixed pattern and appended at once: they
// run for every cookie of every save.
void put_digits(char* at, int value, int width) {
  // Fills right to left, padding with zeros: 7 at width 2 gives "07".
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

// "HH:MM:SS" at `at`.
void put_time(char* at, const Civil& c) {
  put_digits(at, c.hour, 2);
  put_digits(at + 3, c.minute, 2);
  put_digits(at + 6, c.second, 2);
}

// Appends `pattern` with its four-digit year at `year_at` filled in; a year
// past four digits (only an odd file offset reaches one) is written whole.
template <std::size_t N>
void append_with_year(std::string& out, const char (&pattern)[N], std::size_t year_at, int year) {
  if (year >= 0 && year <= 9999) {
    char text[N];
    std::memcpy(text, pattern, N);
    put_digits(text + year_at, year, 4);
    // N counts the pattern's terminating zero, which is not appended.
    out.append(text, N - 1);
    return;
  }
  // Example: year 10000 gives the pattern up to the year, then "10000", then the pattern past the
  // four placeholder characters.
  out.append(pattern, year_at);
  out += std::to_string(year);
  out.append(pattern + year_at + 4, N - 1 - year_at - 4);
}

}  // namespace

// Truncated to whole microseconds, the jar's resolution.
UtcInstant utc_now() { return time_point_cast<microseconds>(system_clock::now()); }

std::optional<UtcInstant> parse_cookie_date(std::string_view text) {
  // Forms are tried in this order and the first success wins. Example: "Sunday, 06-Nov-94 08:49:37
  // GMT" fails IMF-fixdate at the comma after "Sun" and is read by the RFC 850 form. The unary
  // plus turns the lambdas into function pointers, so the list has one type.
  for (auto form : {+[](std::string_view t) { return parse_imf_fixdate(t, ' '); }, &parse_rfc850,
                    &parse_asctime, +[](std::string_view t) { return parse_imf_fixdate(t, '-'); }}) {
    if (auto instant = form(text)) return instant;
  }
  return std::nullopt;
}

void append_imf_fixdate(std::string& out, UtcInstant instant) {
  const Civil c = to_civil(instant);
  // Offsets into this pattern: weekday 0, day 5, month 8, year 12, time 17.
  char text[] = "Www, DD Mmm YYYY HH:MM:SS GMT";
  std::memcpy(text, kShortWeekdays[c.weekday].data(), 3);
  put_digits(text + 5, static_cast<int>(static_cast<unsigned>(c.date.day())), 2);
  std::memcpy(text + 8, kMonths[static_cast<unsigned>(c.date.month()) - 1].data(), 3);
  put_time(text + 17, c);
  append_with_year(out, text, 12, static_cast<int>(c.date.year()));
}

std::optional<UtcInstant> parse_rfc3339(std::string_view text) {
  Scanner s(text);
  Fields f;
  // Exactly four year digits here, taken as written, with no two-digit mapping.
  auto y = s.number(4, 4);
  if (!y || !s.literal('-')) return std::nullopt;
  auto mo = s.number(2, 2);
  if (!mo || !s.literal('-')) return std::nullopt;
  auto d = s.number(2, 2);
  if (!d || !(s.literal('T') || s.literal('t')) || !read_time(s, f)) return std::nullopt;
  // Set after read_time, which fills only the time fields.
  f.year = *y, f.month = *mo, f.day = *d;

  microseconds fraction{0};
  if (s.literal('.')) {
    // Digits past the sixth are read and dropped.
    int digits = 0;
    long long micros = 0;
    // Example: ".5" gives 500000 microseconds and ".1234567" gives 123456; a "." with no digits
    // fails.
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
    // An offset is required: a time ending with neither Z nor a sign fails.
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
  // The offset is local minus UTC: "10:00:00+02:00" becomes 08:00:00Z.
  return *local + fraction - offset;
}

void append_rfc3339_utc(std::string& out, UtcInstant instant) {
  const Civil c = to_civil(instant);
  char text[] = "YYYY-MM-DDTHH:MM:SSZ";
  // Pattern offsets: month 5, day 8, time 11; the year sits at 0.
  put_digits(text + 5, static_cast<int>(static_cast<unsigned>(c.date.month())), 2);
  put_digits(text + 8, static_cast<int>(static_cast<unsigned>(c.date.day())), 2);
  put_time(text + 11, c);
  append_with_year(out, text, 0, static_cast<int>(c.date.year()));
}

}  // namespace tavlora::api
