/*
 * Builds the shared API state and guards its server base URL. create() makes the per-identifier
 * folder, loads the cookie jar from "cookies.json", then hands that one jar to both the cookie
 * saver and the HTTP client so both work on the same cookies. The base URL starts as the built-in
 * default. set_api_base_url() and build_request_url() then share the base URL through its
 * readers-writer lock.
 */
#include "api/api_state.h"

#include <mutex>
#include <system_error>

#include "api/cookie_file.h"
#include "api/cookie_saver.h"
#include "support/text.h"
#include "support/whole_file.h"

namespace tavlora::api {

namespace {

constexpr std::string_view poisoned_text = "api base_url lock poisoned";

std::string with_trailing_slash(std::string_view text) {
  std::string out(text);
  if (out.empty() || out.back() != '/') out += '/';
  return out;
}

}  // namespace

std::string_view default_api_base_url() { return TAVLORA_DEFAULT_API_BASE_URL; }

Result<std::shared_ptr<ApiState>> ApiState::create(std::optional<std::filesystem::path> roaming_dir,
                                                   std::string_view identifier) {
  std::string default_base = with_trailing_slash(default_api_base_url());
  if (!roaming_dir) return unexpected(std::string("unknown path"));
  const auto folder = *roaming_dir / std::filesystem::path(identifier);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A folder that cannot be created ends start-up, before any state exists.
  if (error) return unexpected(error.message());
  // The folder holds the user's session cookies: owner only. A folder that
  // isn't ours to change stays as it is; the cookie file is owner-only anyway.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace, error);

  auto state = std::make_shared<ApiState>();
  state->cookie_file = folder / "cookies.json";
  // What saves of an earlier run left when it ended mid-way.
  remove_stale_temporaries(state->cookie_file);
  // Any existing jar contents must be loaded before the saver or client are built on them.
  auto jar = load_cookie_jar(state->cookie_file);
  if (!jar) return unexpected(std::move(jar.error()));
  state->cookie_jar = std::move(*jar);
  state->cookie_saver = std::make_shared<CookieSaver>(state->cookie_jar, state->cookie_file);
  auto client = net::HttpClient::create(state->cookie_jar);
  if (!client) return unexpected(std::move(client.error()));
  state->client = std::move(*client);
  state->base_url = std::make_shared<BaseUrlCell>();
  state->base_url->text = std::move(default_base);
  return state;
}

Result<void> set_api_base_url(ApiState& state, std::string_view base_url) {
  const auto trimmed = trim_white_space(base_url);
  if (trimmed.empty()) return unexpected(std::string("base_url must not be empty"));
  std::string text = with_trailing_slash(trimmed);
  if (auto parsed = net::Url::parse(text); !parsed)
    return unexpected("invalid base_url: " + parsed.error());

  auto& cell = *state.base_url;
  // The exclusive lock keeps readers out while the text is swapped; every check is done first, so
  // a failure leaves the stored value as it was.
  std::unique_lock lock(cell.lock);
  if (cell.poisoned) return unexpected(std::string(poisoned_text));
  cell.text.swap(text);
  return {};
}

Result<net::Url> build_request_url(const ApiState& state, std::string_view path) {
  const auto trimmed = trim_white_space(path);
  if (trimmed.starts_with("http://") || trimmed.starts_with("https://"))
    return net::Url::parse(trimmed);

  std::string base_text;
  {
    auto& cell = *state.base_url;
    std::shared_lock lock(cell.lock);
    if (cell.poisoned) return unexpected(std::string(poisoned_text));
    base_text = cell.text;
  }
  auto base = net::Url::parse(with_trailing_slash(trim_white_space(base_text)));
  if (!base) return base;
  // "//v1/x" becomes "v1/x". A path of only slashes clamps to the end and becomes empty.
  return net::Url::parse(trimmed.substr(std::min(trimmed.find_first_not_of('/'), trimmed.size())),
                         &*base);
}

}  // namespace tavlora::api
