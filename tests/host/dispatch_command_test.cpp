/*
 * Checks how dispatch_command routes a call. set_api_base_url answers inside the call, api_request
 * answers only from a task posted to the executor, and both name their command when there is no
 * managed state. Any other name returns false and leaves the call unanswered. HeldTasks queues
 * posted work so each test can look at the call between dispatch and the task's run. The fixture
 * creates a fresh ApiState in a temporary folder for every test and reads it through a getter at
 * dispatch time, so a test can change or drop it first.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "../api/temp_dir.h"
#include "call_fixture.h"
#include "host/platform.h"
#include "lib/dispatch_command.h"

namespace tavlora {
namespace {

using host::CallFixture;
using host::InvokeBytes;
using nlohmann::json;

// Holds tasks until the test runs them, to see what happens before a task starts.
class HeldTasks final : public Executor {
 public:
  // Only queues the work; nothing runs until run_all, which is what lets a test see that a call is
  // still "<unanswered>" after dispatch.
  void post(std::function<void()> work) override { tasks.push_back(std::move(work)); }
  void run_all() {
    // Loops until the queue is empty rather than over a snapshot, so work that a running task
    // posts also runs in the same run_all.
    while (!tasks.empty()) {
      // The task is moved out and popped before it runs, so a task that posts more work does not
      // touch the entry being executed.
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
  std::deque<std::function<void()>> tasks;
};

class DispatchCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created = api::ApiState::create(folder.path(), "org.tavlora.desktop");
    // ApiState::create reports failure as an error value; the ASSERT ends the test with that text
    // instead of going on with a null state.
    ASSERT_TRUE(created.has_value()) << created.error();
    state = *created;
  }

  // The getter captures this and reads state on every call, so a reset made before dispatch (as in
  // WithoutManagedState) is what the command sees.
  CommandServices services() {
    return {[this] { return state; }, tasks};
  }

  api::testing_support::TempDir folder;
  std::shared_ptr<api::ApiState> state;
  HeldTasks tasks;
};

// Every answer is checked right after dispatch with no task run. The first case shows the value is
// trimmed before parsing, and the whitespace-only case shows blank text counts as empty rather
// than as a bad URL.
TEST_F(DispatchCommand, SetApiBaseUrlAnswersInsideTheCall) {
  const std::string prefix = "invalid args `baseUrl` for command `set_api_base_url`: ";
  struct Case {
    host::InvokePayload payload;
    std::string answer;
  } cases[] = {
      {json{{"baseUrl", "  http://127.0.0.1:9/api/v1  "}}, "<resolved null>"},
      {json{{"baseUrl", ""}}, "base_url must not be empty"},
      {json{{"baseUrl", "   "}}, "base_url must not be empty"},
      {json{{"baseUrl", "not a url"}}, "invalid base_url: relative URL without a base"},
      {json::object(), prefix + "command set_api_base_url missing required key baseUrl"},
      {json{{"baseUrl", 5}}, prefix + "invalid type: integer `5`, expected a string"},
      {InvokeBytes{}, prefix + "command set_api_base_url expected a value for key baseUrl but "
                               "the IPC call used a bytes payload"},
  };
  for (auto& c : cases) {
    CallFixture fixture;
    auto call = fixture.call("set_api_base_url", c.payload);
    EXPECT_TRUE(dispatch_command(services(), call));
    EXPECT_EQ(fixture.error(), c.answer);
  }
  // No case posted any work: set_api_base_url never goes through the executor.
  EXPECT_TRUE(tasks.tasks.empty());
}

// Even malformed arguments are answered only by the posted task. Before run_all the call is
// "<unanswered>" and exactly one task is queued, so argument checks happen off the calling thread.
TEST_F(DispatchCommand, ApiRequestReturnsBeforeItsTaskStarts) {
  const std::string prefix = "invalid args `req` for command `api_request`: ";
  struct Case {
    host::InvokePayload payload;
    std::string answer;
  } cases[] = {
      {json::object(), prefix + "command api_request missing required key req"},
      {json{{"req", json::object()}}, prefix + "missing field `method`"},
      {json{{"req", 5}}, prefix + "invalid type: integer `5`, expected struct ApiRequest"},
      {InvokeBytes{7}, prefix + "command api_request expected a value for key req but the IPC "
                                "call used a bytes payload"},
  };
  for (auto& c : cases) {
    CallFixture fixture;
    auto call = fixture.call("api_request", c.payload);
    EXPECT_TRUE(dispatch_command(services(), call));
    EXPECT_EQ(fixture.error(), "<unanswered>");
    // ASSERT rather than EXPECT: with no task queued, run_all would do nothing and the answer
    // check would fail confusingly.
    ASSERT_EQ(tasks.tasks.size(), 1u);
    tasks.run_all();
    EXPECT_EQ(fixture.error(), c.answer);
  }
}

TEST_F(DispatchCommand, WithoutManagedStateBothNameTheirCommand) {
  // Dropping the state makes the getter return null. The payload carries both baseUrl and req, so
  // the missing state is the only thing left to fail.
  state.reset();
  for (std::string command : {"set_api_base_url", "api_request"}) {
    CallFixture fixture;
    auto call = fixture.call(command, json{{"baseUrl", "http://x/"}, {"req", json::object()}});
    EXPECT_TRUE(dispatch_command(services(), call));
    // For set_api_base_url the queue is empty and this does nothing; for api_request it runs the
    // task that gives the answer.
    tasks.run_all();
    EXPECT_EQ(fixture.error(), "state not managed for field `state` on command `" + command +
                                   "`. You must call `.manage()` before using this command");
  }
}

// Names match exactly: a different case, a surrounding space, an empty name and an unknown name
// all return false. The resolver is then still usable by the host.
TEST_F(DispatchCommand, OtherNamesAreLeftToTheHost) {
  for (std::string command : {"API_REQUEST", "api_request ", " set_api_base_url", "", "ping"}) {
    CallFixture fixture;
    auto call = fixture.call(command, json::object());
    EXPECT_FALSE(dispatch_command(services(), call)) << command;
    EXPECT_EQ(fixture.error(), "<unanswered>");
    call.resolver.reject("host");  // still the host's to answer
    EXPECT_EQ(fixture.error(), "host");
  }
}

}  // namespace
}  // namespace tavlora
