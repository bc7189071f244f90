// A real ApiState in a temp folder, a real loopback server, and a way to run
// one api_request call to its end.
#pragma once

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "api/api_request.h"
#include "api/api_state.h"
#include "loopback_server.h"
#include "support/thread_pool.h"
#include "temp_dir.h"

namespace tavlora::api::testing_support {

class ApiCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = ApiState::create(folder.path(), "org.tavlora.desktop");
    ASSERT_TRUE(created.has_value()) << created.error();
    state = std::move(*created);
    ASSERT_TRUE(set_api_base_url(*state, server.url("/api/v1/")).has_value());
  }

  // Runs one call, given the `req` value the page sends, and waits for it.
  Result<std::string> call(const nlohmann::json& req) {
    auto read = read_api_request(req);
    if (!read) return unexpected("reader: " + read.error());
    std::promise<Result<std::string>> outcome;
    auto future = outcome.get_future();
    api_request(state, std::move(*read), pool,
                [&outcome](Result<std::string> result) { outcome.set_value(std::move(result)); });
    return future.get();
  }

  // The call's ApiResponse as JSON, failing the test on an error text.
  nlohmann::json answer(const nlohmann::json& req) {
    auto result = call(req);
    EXPECT_TRUE(result.has_value()) << (result.has_value() ? "" : result.error());
    return result.has_value() ? nlohmann::json::parse(*result) : nlohmann::json();
  }

  TempDir folder;
  loopback::LoopbackServer server;
  ThreadPool pool{4};
  std::shared_ptr<ApiState> state;
};

}  // namespace tavlora::api::testing_support
