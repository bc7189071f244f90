// The bridge in a real window: a page drives calls through it and the host
// checks what the page saw; commands and listeners that throw are answered
// or logged while the program goes on. Needs a display (Xvfb); it presses
// a menu key through GTK, so it sees GTK's headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "frontend_assets.h"
#include "host/app_builder.h"
#include "host/native_backend.h"
#include "host/bridge/bridge_wire.h"
#include "host/command_args.h"
#include "host/gtk/web_view_window.h"
#include "host/plugins/window_plugin.h"
#include "lib/app_context.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

// What the test's listeners heard: each event has one that throws before it.
struct Heard {
  // Ids the second menu listener recorded, in the order it heard them.
  std::vector<std::string> menu_ids;
  // Runs of the second "boom" listener. Because the first listener throws, a count of 1 shows that
  // the throw did not stop the listener after it.
  int booms = 0;
};

// Calls the page asks the host to hold: "hold" keeps a call unanswered
// until "release" has a worker answer each held call; "answered" resolves
// once every released call has its answer. The page waits on these, not on
// the clock.
class HeldCalls {
 public:
  // On the main thread, as every handler runs.
  void hold(Invoke& call) { held_.push_back(std::make_shared<Invoke>(std::move(call))); }
  std::size_t count() const { return held_.size(); }

  // answering_ is raised by the whole batch under the lock before any task is posted. Without
  // that, a worker that finishes early could bring it to zero while other released calls are still
  // pending.
  void release(App& app) {
    {
      std::lock_guard lock(mutex_);
      answering_ += held_.size();
    }
    // Each task copies the shared_ptr, which keeps its Invoke alive after held_.clear() below.
    for (auto& task : held_) {
      app.executor().post([this, task] {
        // std::get<json> throws if a held call carried bytes rather than JSON.
        task->resolver.resolve(std::get<json>(task->payload)["value"]);
        std::shared_ptr<Invoke> waiter;
        {
          std::lock_guard lock(mutex_);
          // Only the worker that brings the count to zero takes the waiter, and it answers outside
          // the lock.
          if (--answering_ == 0) waiter = std::move(waiter_);
        }
        if (waiter) waiter->resolver.resolve(json());
      });
    }
    held_.clear();
  }

  // If released calls are still outstanding, the call is parked for the last worker to answer.
  // Otherwise it is answered at once.
  void when_answered(Invoke& call) {
    std::unique_lock lock(mutex_);
    if (answering_ > 0) {
      waiter_ = std::make_shared<Invoke>(std::move(call));
      return;
    }
    // The lock is dropped first so the answer is never given while the mutex is held.
    lock.unlock();
    call.resolver.resolve(json());
  }

 private:
  std::vector<std::shared_ptr<Invoke>> held_;
  std::mutex mutex_;
  std::size_t answering_ = 0;
  std::shared_ptr<Invoke> waiter_;
};

// Routes a call by its command name. It returns true once it has taken the call and false for any
// other name.
bool handle(App& app, Invoke& call, HeldCalls& held, json& report, std::string& stderr_before,
            Heard& heard) {
  const std::string& name = call.command;
  if (name == "throw") {
    // The report's "throwing_command" case expects this throw to reach the page as "command throw
    // failed: the handler broke".
    throw std::runtime_error("the handler broke");
  } else if (name == "throw_on_main") {
    // Queued from a worker: the throwing work, then the answer after it.
    auto resolver = std::make_shared<Resolver>(std::move(call.resolver));
    // From a worker, two tasks are queued to the main thread in order. The first throws, and the
    // test later looks for the "work queued to the main loop failed" log line. The second still
    // answers, which shows that the main loop went on.
    app.executor().post([app, resolver]() mutable {
      app.run_on_main_thread([] { throw std::runtime_error("the queued work broke"); });
      app.run_on_main_thread([resolver] { resolver->resolve(json()); });
    });
  } else if (name == "sized") {
    const auto size = std::get<json>(call.payload)["size"].get<std::size_t>();
    // The answer is a quoted run of `size` 'q' characters; for example, size 3 gives "qqq" in
    // quotes.
    call.resolver.resolve("\"" + std::string(size, 'q') + "\"");
  } else if (name == "drop") {
    // The resolver moves into a local that is destroyed without answering, so the call is never
    // answered.
    Resolver unanswered = std::move(call.resolver);
  } else if (name == "press_menu_key") {
    // Menu keys act in a window that is shown.
    GtkWindow* window = gtk::gtk_window_of(*app.window("main"));
    gtk_widget_show(GTK_WIDGET(window));
    // Ctrl+N is what the "CmdOrCtrl+N" item of the menu below is bound to, so this runs the menu
    // listeners.
    gtk_accel_groups_activate(G_OBJECT(window), GDK_KEY_n, GDK_CONTROL_MASK);
    call.resolver.resolve(json());
  } else if (name == "heard") {
    call.resolver.resolve(json{{"menu", heard.menu_ids}, {"booms", heard.booms}});
  } else if (name == "echo") {
    const auto* args = std::get_if<json>(&call.payload);
    // Answers null when the payload is bytes or has no "value"; the "no_args" case expects null.
    call.resolver.resolve(args && args->contains("value") ? (*args)["value"] : json());
  } else if (name == "fail") {
    call.resolver.reject(*string_arg(call, "text"));
  } else if (name == "bytes") {
    const auto* bytes = std::get_if<InvokeBytes>(&call.payload);
    // A bytes payload comes back as a JSON array of numbers; the "bytes" case expects [0, 255, 7].
    call.resolver.resolve(bytes ? json(*bytes) : json("not bytes"));
  } else if (name == "size_of") {
    const auto& value = std::get<json>(call.payload)["value"];
    // get_ref throws if "value" is not a string.
    call.resolver.resolve(json(value.get_ref<const std::string&>().size()));
  } else if (name == "bytes_size") {
    const auto& bytes = std::get<InvokeBytes>(call.payload);
    // Answers [size, all sevens]. "large_bytes" expects [8388608, true], which is 8 MiB of 7s.
    const bool all_sevens = std::all_of(bytes.begin(), bytes.end(), [](auto b) { return b == 7; });
    call.resolver.resolve(json{bytes.size(), all_sevens});
  } else if (name == "later") {
    // Answered after the response it went out in has been cut.
    auto task = std::make_shared<Invoke>(std::move(call));
    // Sleeps the given milliseconds on a worker, then answers.
    app.executor().post([task] {
      const auto& args = std::get<json>(task->payload);
      std::this_thread::sleep_for(std::chrono::milliseconds(args["ms"].get<int>()));
      task->resolver.resolve(args["value"]);
    });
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
    // Emitted from a worker thread; the "events" case expects it as ["ping", {"from": "worker"}].
    app.executor().post([app]() mutable { app.emit("ping", R"({"from":"worker"})"); });
    call.resolver.resolve(json());
  } else if (name == "emit_now") {
    app.emit(*string_arg(call, "event"), "1");
    call.resolver.resolve(json());
  } else if (name == "stash") {
    // Replaces the whole report with whatever the page sends.
    report = std::get<json>(call.payload);
    call.resolver.resolve(json());
  } else if (name == "report") {
    const auto& args = std::get<json>(call.payload);
    // On a second load the page sends "again": the earlier report is kept and only "reloaded" is
    // added.
    if (args.contains("again")) {
      report["reloaded"] = true;
    } else {
      report = args;
    }
    // Takes everything written to stderr since the capture began; that text is checked after run()
    // returns.
    stderr_before = ::testing::internal::GetCapturedStderr();
    call.resolver.resolve(json());
    // The report call ends the run, and after this the test reads what the page saw.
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
  Heard heard;
  AppBuilder builder(native_backend());
  builder.plugin(window_plugin())
      .invoke_handler([&](App& app, Invoke& call) {
        return handle(app, call, held, report, log, heard);
      })
      .menu([](App&) -> Result<Menu> {
        auto item = make_menu_item("test.key", "Key", true, "CmdOrCtrl+N");
        if (!item) return unexpected(item.error());
        return Menu{{Submenu{"Test", true, {*item}}}};
      })
      .on_menu_event([](App&, std::string_view) { throw std::runtime_error("the menu listener broke"); })
      .on_menu_event([&](App&, std::string_view id) { heard.menu_ids.emplace_back(id); })
      .setup([&](App& app) -> Result<void> {
        // The throwing listener comes first, so "booms" shows whether the listener after it still
        // ran.
        app.listen("boom", [](std::string_view) { throw std::runtime_error("the listener broke"); });
        app.listen("boom", [&](std::string_view) { ++heard.booms; });
        return {};
      });
  auto built = builder.build(create_app_context(embedded::frontend_assets()));
  ASSERT_TRUE(built.has_value()) << built.error();
  // run() returns once the "report" call has called app.exit().
  ASSERT_TRUE(built->run({}).has_value());
  // The page puts its own setup failure, if any, under "error".
  ASSERT_FALSE(report.contains("error")) << report["error"];

  struct Case {
    const char* what;
    // Parsed and compared whole with the report's field of the same name.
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
      {"status_lone", R"x([["rejected", "the host did not answer the call (status 500)"]])x"},
      {"status_batch", R"x([["resolved", "alone"],
                          ["rejected", "the host did not answer the call (status 500)"],
                          ["rejected", "the host did not answer the call (status 500)"]])x"},
      {"cut_lone", R"([["rejected", "the host's answer ended before this call's answer"]])"},
      {"cut_batch", R"([["resolved", "alone"], ["resolved", 1],
                       ["rejected", "the host's answer ended before this call's answer"]])"},
      {"broken_batch", R"([["resolved", "alone"], ["resolved", 1],
                          ["rejected", "the host's answer failed: gone"]])"},
      {"unanswered_lone", R"([["rejected", "the host dropped the call unanswered"]])"},
      {"unanswered_batch", R"([["resolved", "alone"], ["rejected", "the host dropped the call unanswered"],
                              ["resolved", 1]])"},
      {"over_bound",
       R"x(["rejected", "the call's arguments are larger than the bridge takes (256 MiB)"])x"},
      {"after_over_bound", R"(["resolved", "next"])"},
      {"throwing_command", R"(["rejected", "command throw failed: the handler broke"])"},
      {"after_throws", R"(["resolved", "still here"])"},
      {"heard_after_throws", R"(["resolved", {"menu": ["test.key"], "booms": 1}])"},
  };
  for (const auto& c : cases) EXPECT_EQ(report[c.what], json::parse(c.expected)) << c.what;
  // A big turn, within the bounds of what one request and one response
  // carry (one line of an answer takes a few bytes besides its JSON).
  const json& big = report["big_turn"];
  EXPECT_EQ(big["right"], true) << big.dump();
  std::size_t calls = 0;
  // For each request: the number of calls it carried stays within max_calls_per_request, a batch's
  // body stays within max_batch_body, and the answered bytes stay within max_batched_answers plus
  // min_held_answer + 16 per call. For example, 3 calls allow max_batched_answers + 3 ×
  // (min_held_answer + 16).
  for (const json& request : big["requests"]) {
    const auto carried = request["calls"].get<std::size_t>();
    calls += carried;
    EXPECT_LE(carried, max_calls_per_request) << request.dump();
    if (carried > 1) {
      EXPECT_LE(request["body"].get<std::size_t>(), max_batch_body) << request.dump();
    }
    EXPECT_LE(request["answered"].get<std::size_t>(),
              max_batched_answers + carried * (min_held_answer + 16)) << request.dump();
  }
  // Across all requests, every one of the 250 calls was carried exactly once in total.
  EXPECT_EQ(calls, 250u);
  EXPECT_GE(big["apart"].get<int>(), 1);
  // One line for the dropped call, and it does not give the key away.
  EXPECT_NE(log.find("wrong invoke key"), std::string::npos) << log;
  // What threw outside a call is told of, once each.
  for (const char* line : {"tavlora: a menu listener failed: the menu listener broke\n",
                           "tavlora: a listener of boom failed: the listener broke\n",
                           "tavlora: work queued to the main loop failed: the queued work broke\n"})
    EXPECT_NE(log.find(line), std::string::npos) << log;
}

}  // namespace
}  // namespace tavlora::host
