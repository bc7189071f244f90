// Behaviour of the URL type beyond the shared conformance data.
#include <gtest/gtest.h>

#include "net/url.h"

namespace tavlora::net {
namespace {

TEST(Url, ResolvesAgainstABase) {
  auto base = Url::parse("http://127.0.0.1:8000/api/v1/");
  ASSERT_TRUE(base.has_value());
  auto url = Url::parse("auth/csrf/?a=1#f", &*base);
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->href(), "http://127.0.0.1:8000/api/v1/auth/csrf/?a=1#f");
}

}  // namespace
}  // namespace tavlora::net
