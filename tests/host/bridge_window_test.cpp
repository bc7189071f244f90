// The bridge in a real window: a page drives calls through it and the host
// checks what the page saw. Needs a display (the test runs under Xvfb).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "frontend_assets.h"
#include "host/app_builder.h"
#include "host/command_args.h"
#include "lib/app_context.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

// Calls the page asks the host to hold: "hold" keeps a call unanswered
// until "release" has a worker answer each held call; "answered" resolves
// once every released call has its answer. The page waits on these, not on
// the clock.
class HeldCalls {
 public:
  // On the main thread, as every handler runs.
  void hold(Invoke& call) { held_.push_back(std::make_shared<Invoke>(std::move(call))); }
  std::size_t count() const { return held_.size(); }

  void release(App& app) {
    {
      std::lock_guard lock(mutex_);
      answering_ += held_.size();
    }
    for (auto& task : held_) {
      app.executor().post([this, task] {
        task->resolver.resolve(std::get<json>(task->payload)["value"]);
        std::shared_ptr<Invoke> waiter;
        {
          std::lock_guard lock(mutex_);
          if (--answering_ == 0) waiter = std::move(waiter_);
        }
        if (waiter) waiter->resolver.resolve(json());
      });
    }
    held_.clear();
  }

  void when_answered(Invoke& call) {
    std::unique_lock lock(mutex_);
    if (answering_ > 0) {
      waiter_ = std::make_shared<Invoke>(std::move(call));
      return;
    }
    lock.unlock();
    call.resolver.resolve(json());
  }

 private:
  std::vector<std::shared_ptr<Invoke>> held_;
  std::mutex mutex_;
  std::size_t answering_ = 0;
  std::shared_ptr<Invoke> waiter_;
};

bool handle(App& app, Invoke& call, HeldCalls& held, json& report, std::string& stderr_before) {
  const std::string& name = call.command;
  if (name == "echo") {
    const auto* args = std::get_if<json>(&call.payload);
    call.resolver.resolve(args && args->contains("value") ? (*args)["value"] : json());
  } else if (name == "fail") {
    call.resolver.reject(*string_arg(call, "text"));
  } else if (name == "bytes") {
    const auto* bytes = std::get_if<InvokeBytes>(&call.payload);
    call.resolver.resolve(bytes ? json(*bytes) : json("not bytes"));
  } else if (name == "size_of") {
    const auto& value = std::get<json>(call.payload)["value"];
    call.resolver.resolve(json(value.get_ref<const std::string&>().size()));
  } else if (name == "bytes_size") {
    const auto& bytes = std::get<InvokeBytes>(call.payload);
    const bool all_sevens = std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 7; });
    call.resolver.resolve(json{bytes.size(), all_sevens});
  } else if (name == "hold") {
    held.hold(call);
  } else if (name == "held") {
    call.resolver.resolve(json(held.count()));
  } else if (name == "release") {
    held.release(app);
    call.resolver.resolve(json());
  } else if (name == "answered") {
    held.when_answered(call);
  } else if (name == "emit_from_worker") {
    app.executor().post([app]() mutable { app.emit("ping", R"({"from":"worker"})"); });
    call.resolver.resolve(json());
  } else if (name == "emit_now") {
    app.emit(*string_arg(call, "event"), "1");
    call.resolver.resolve(json());
  } else if (name == "stash") {
    report = std::get<json>(call.payload);
    call.resolver.resolve(json());
  } else if (name == "report") {
    const auto& args = std::get<json>(call.payload);
    if (args.contains("again")) {
      report["reloaded"] = true;
    } else {
      report = args;
    }
    stderr_before = ::testing::internal::GetCapturedStderr();
    call.resolver.resolve(json());
    app.exit();
  } else {
    return false;
  }
  return true;
}

TEST(BridgeWindow, PageCallsReachTheHostAndBack) {
  json report;
  std::string log;
  HeldCalls held;
  ::testing::internal::CaptureStderr();
  AppBuilder builder;
  builder.invoke_handler(
      [&](App& app, Invoke& call) { return handle(app, call, held, report, log); });
  auto built = builder.build(create_app_context(embedded::frontend_assets()));
  ASSERT_TRUE(built.has_value()) << built.error();
  ASSERT_TRUE(built->run({}).has_value());
  ASSERT_FALSE(report.contains("error")) << report["error"];

  struct Case {
    const char* what;
    const char* expected;  // JSON
  } cases[] = {
      {"single", R"(["resolved", [1, "a"]])"},
      {"no_args", R"(["resolved", null])"},
      {"failure", R"(["rejected", "it broke"])"},
      {"unknown", R"(["rejected", "Command Echo not found"])"},
      {"plugin_unknown", R"(["rejected", "plugin nope not found"])"},
      {"plugin_command_unknown", R"(["rejected", "Command set_title not found"])"},
      {"large_bytes", R"(["resolved", [8388608, true]])"},
      {"bad_icon", R"("rejected")"},
      {"bytes", R"(["resolved", [0, 255, 7]])"},
      {"array_buffer", R"(["resolved", [9]])"},
      {"batch", R"([["resolved", 1], ["resolved", 2], ["resolved", 3], ["rejected", "four"],
                   ["rejected", "Command nothing here not found"]])"},
      {"batch_requests", "2"},
      {"ready_while_held", R"("settled")"},
      {"batch_settled", "[[1, 3, 4], [0, 2]]"},
      {"large_body_order", R"(["small", 67108864])"},
      {"undecodable_key", R"(["rejected", "Command \ufffd not found"])"},
      {"args_taken_at_call", R"(["resolved", "before"])"},
      {"events", R"([["ping", {"n": 1}], ["ping", {"from": "worker"}]])"},
      {"after_unlisten", "0"},
      {"wrong_key_status", "403"},
      {"bridge_is_fixed", "true"},
      {"early_event", "[1]"},
      {"reloaded", "true"},
  };
  for (const auto& c : cases) EXPECT_EQ(report[c.what], json::parse(c.expected)) << c.what;
  // One line for the dropped call, and it does not give the key away.
  EXPECT_NE(log.find("wrong invoke key"), std::string::npos) << log;
}

}  // namespace
}  // namespace tavlora::host
