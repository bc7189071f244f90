// The jar as the HTTP client's cookie provider runs on the network thread:
// a failure inside it (out of memory) must stay there. Allocation fails on
// demand, so this is a test binary of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "api/cookie_jar.h"

namespace {
thread_local bool fail_allocations = false;
}  // namespace

void* operator new(std::size_t size) {
  if (fail_allocations) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tavlora::api {
namespace {

struct FailingAllocations {
  FailingAllocations() { fail_allocations = true; }
  ~FailingAllocations() { fail_allocations = false; }
};

TEST(CookieProviderFailure, StaysInsideTheJarWhichThenSendsNothing) {
  const net::Url site = *net::Url::parse("http://127.0.0.1/");
  const std::vector<std::string> set_cookie{"a_long_cookie_name=a_long_cookie_value"};
  struct Case {
    const char* name;
    void (*use)(CookieJar&, const net::Url&, const std::vector<std::string>&);
  } cases[] = {
      {"storing", [](CookieJar& jar, const net::Url& u, const std::vector<std::string>& v) {
         jar.store_response_cookies(v, u);
       }},
      {"the Cookie header", [](CookieJar& jar, const net::Url& u, const std::vector<std::string>&) {
         (void)jar.cookie_header(u);
       }},
  };
  for (const Case& c : cases) {
    CookieJar jar;
    jar.store_response_cookies(set_cookie, site);
    {
      FailingAllocations failing;
      EXPECT_NO_THROW(c.use(jar, site, set_cookie)) << c.name;
    }
    EXPECT_EQ(jar.cookie_header(site), std::nullopt) << c.name;
    EXPECT_FALSE(jar.with_store([](CookieStore&) {})) << c.name;
  }
}

}  // namespace
}  // namespace tavlora::api
