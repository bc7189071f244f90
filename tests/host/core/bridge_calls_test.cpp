// Calls of the bridge through the host's core, as a page sends them: each
// admitted by its key, origin and access, routed to its plugin or to the
// app's command handler, and answered as a line of its request's response
// as it settles; large answers of a batch held apart for their page.
#include <gtest/gtest.h>

#include <stdexcept>

#include "core_app.h"
#include "host/bridge/bridge_wire.h"
#include "host/command_args.h"

namespace tavlora::host::testing {
namespace {

using nlohmann::json;

// Answers only "hello"; for any other command it returns false, and the core then reports it not
// found, as it does for "plugin:probe|nothing" below.
class Probe final : public Plugin {
 public:
  std::string_view name() const override { return "probe"; }
  bool handle(App&, std::string_view command, Invoke& call) override {
    if (command != "hello") return false;
    call.resolver.resolve(json("hi"));
    return true;
  }
};

// The app's commands; "hold" keeps its call until the test lets a worker
// answer it.
struct Commands {
  // Counts the calls this handler took; an unknown name takes its count back, so only handled
  // calls stay counted.
  int ran = 0;
  // Held calls are moved here, resolver and all, and shared so that a worker's task can keep one
  // alive until it answers.
  std::vector<std::shared_ptr<Invoke>> held;

  bool handle(Invoke& call) {
    ++ran;
    const std::string& name = call.command;
    if (name == "ping") {
      call.resolver.resolve(json("pong"));
    } else if (name == "fail") {
      call.resolver.reject("no");
    } else if (name == "drop") {
      // The resolver dies unanswered here; the core answers the call with dropped_call_text in its
      // place.
      Resolver unanswered = std::move(call.resolver);
    } else if (name == "throws") {
      throw std::runtime_error("it broke");
    } else if (name == "hold") {
      held.push_back(std::make_shared<Invoke>(std::move(call)));
    } else if (name == "sized") {
      // Answers a raw JSON text of size+2 bytes, the quotes included, to pass the response's
      // bound.
      const auto size = (*json_arg(call, "size"))->get<std::size_t>();
      call.resolver.resolve("\"" + std::string(size, 'q') + "\"");
    } else if (name == "length") {
      // Answers the length of the string argument, e.g. 100000 for the large body below.
      call.resolver.resolve(json((*json_arg(call, "value"))->get_ref<const std::string&>().size()));
    } else {
      --ran;
      return false;
    }
    return true;
  }
  // A worker answers the held call `i` with its `value`.
  void release(App& app, std::size_t i) {
    // The task copies the shared call, so it lives until a worker resolves it with the "value" of
    // its parsed payload.
    app.executor().post([call = held[i]] {
      call->resolver.resolve(std::get<json>(call->payload)["value"]);
    });
  }
};

// Before each test the probe plugin and the commands are wired into the builder; the run then
// builds from it.
class CoreBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    core.builder()
        .plugin(std::make_unique<Probe>())
        .invoke_handler([this](App&, Invoke& call) { return commands.handle(call); });
  }
  std::shared_ptr<const Response> send(const Request& request) {
    return core.backend().send(request);
  }
  // Runs the loop until the response is finished; false if it does not finish within the backend's
  // deadline.
  bool settled(const std::shared_ptr<const Response>& response) {
    return core.backend().run_until([&] { return response->finished; });
  }

  CoreApp core;
  Commands commands;
};

// An error line carries its text as a JSON string: "no" gives "\"no\"".
std::string error_line(std::string_view text) { return json(text).dump(); }

TEST_F(CoreBridge, ACallIsAdmittedByItsKeyOriginAndAccess) {
  ASSERT_TRUE(core.run([&](App&) {
    const auto with = [&](Request request, const char* header, const char* value) {
      request.headers[header] = value;
      return request;
    };
    // Clearing the headers takes out the invoke key that calls() sets.
    Request no_key = core.calls({"ping"}, {});
    no_key.headers.clear();
    Request preflight = core.calls({"ping"}, {});
    preflight.method = "OPTIONS";
    const std::string refused = "Command plugin:probe|hello not allowed by ACL";
    struct Case {
      const char* what;
      Request request;
      int status;
      std::vector<AnswerLine> lines;
    } cases[] = {
        {"the app's page", core.calls({"ping"}, {}), 200, {{0, 0, "\"pong\""}}},
        {"the app's page, a plugin", core.calls({"plugin:probe|hello"}, {}), 200,
         {{0, 0, "\"hi\""}}},
        {"a wrong key", with(core.calls({"ping"}, {}), "Tavlora-Invoke-Key", "0"), 403, {}},
        {"no key", no_key, 403, {}},
        {"a preflight", preflight, 204, {}},
        // Only the app's own front end may call the app's commands.
        {"a remote frame", with(core.calls({"ping"}, {}), "Origin", "https://example.org"), 200,
         {{0, 1, error_line("Command ping not allowed by ACL")}}},
        {"a remote frame, a plugin",
         with(core.calls({"plugin:probe|hello"}, {}), "Origin", "https://example.org"), 200,
         {{0, 1, error_line(refused)}}},
        // The builder's own check admits plugin commands in window "main" only.
        {"another window's page", core.calls({"plugin:probe|hello"}, {}, "other"), 200,
         {{0, 1, error_line(refused)}}},
    };
    // No call here is held, so every response is finished as soon as send returns.
    for (const auto& c : cases) {
      const auto response = send(c.request);
      EXPECT_EQ(response->status, c.status) << c.what;
      EXPECT_TRUE(response->finished) << c.what;
      EXPECT_EQ(answer_lines(*response), c.lines) << c.what;
    }
    // Only the first case reaches the command handler; the plugin case goes to the probe, which
    // this count does not see.
    EXPECT_EQ(commands.ran, 1) << "a refused call ran";
    // The refusal echoes the frame's origin in Access-Control-Allow-Origin, so the frame can read
    // it.
    const auto remote = send(with(core.calls({"ping"}, {}), "Origin", "https://example.org"));
    EXPECT_NE(std::find(remote->headers.begin(), remote->headers.end(),
                        std::pair<std::string, std::string>("Access-Control-Allow-Origin",
                                                            "https://example.org")),
              remote->headers.end())
        << "a remote frame cannot read its refusal";
  }).has_value());
}

TEST_F(CoreBridge, EachCallGoesToItsPluginOrTheCommandHandler) {
  ASSERT_TRUE(core.run([&](App&) {
    const auto response = send(core.calls({"ping", "nothing", "plugin:probe|hello",
                                           "plugin:probe|nothing", "plugin:nope|x", "throws"},
                                          {}));
    // All six settle while the request is handled, so the lines keep the order of the keys.
    EXPECT_EQ(answer_lines(*response),
              (std::vector<AnswerLine>{{0, 0, "\"pong\""},
                                       {1, 1, error_line("Command nothing not found")},
                                       {2, 0, "\"hi\""},
                                       {3, 1, error_line("Command nothing not found")},
                                       {4, 1, error_line("plugin nope not found")},
                                       {5, 1, error_line("command throws failed: it broke")}}));
    EXPECT_TRUE(response->finished);
  }).has_value());
}

TEST_F(CoreBridge, AnswersGoOutAsLinesInTheOrderTheySettle) {
  ASSERT_TRUE(core.run([&](App& app) {
    // Calls 0 and 4 are held; 1, 2 and 3 settle during send.
    const auto response =
        send(core.calls({"hold", "ping", "drop", "fail", "hold"},
                        {R"({"value":"first"})", "{}", "{}", "{}", R"({"value":"last"})"}));
    // What has settled goes out with the head; the rest follows.
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(answer_lines(*response),
              (std::vector<AnswerLine>{{1, 0, "\"pong\""},
                                       {2, 1, error_line(dropped_call_text)},
                                       {3, 1, "\"no\""}}));
    EXPECT_FALSE(response->finished);
    // held[1] is call 4, the second hold; its answer goes out while call 0 still keeps the
    // response open.
    commands.release(app, 1);
    EXPECT_TRUE(core.backend().run_until([&] { return answer_lines(*response).size() == 4; }));
    EXPECT_FALSE(response->finished);
    commands.release(app, 0);
    ASSERT_TRUE(settled(response));
    const auto lines = answer_lines(*response);
    // After the three that settled at once come call 4 and then call 0, in the order the workers
    // answered them.
    EXPECT_EQ(std::vector<AnswerLine>(lines.begin() + 3, lines.end()),
              (std::vector<AnswerLine>{{4, 0, "\"last\""}, {0, 0, "\"first\""}}));
  }).has_value());
}

// Arguments beyond what is read where they arrive are read and parsed on a
// worker; the call then runs on the main thread.
TEST_F(CoreBridge, ALargeBodyIsReadApartThenItsCallsRun) {
  ASSERT_TRUE(core.run([&](App&) {
    // 100000 bytes of argument is past what is read where it arrives, so the head goes out first
    // and the lines come only as the loop runs.
    const std::string value(100000, 'v');
    const auto response =
        send(core.calls({"length", "ping"}, {json{{"value", value}}.dump(), "{}"}));
    EXPECT_EQ(response->status, 200);
    ASSERT_TRUE(settled(response));
    EXPECT_EQ(answer_lines(*response),
              (std::vector<AnswerLine>{{0, 0, "100000"}, {1, 0, "\"pong\""}}));
  }).has_value());
}

TEST_F(CoreBridge, LargeAnswersOfABatchAreHeldForTheirPageAlone) {
  ASSERT_TRUE(core.run([&](App&) {
    // 5 << 20 is 5242880, so each answer is 5242882 bytes with its quotes; the first goes out
    // whole and the next two as tickets, the line's text being the ticket.
    const std::string size = json{{"size", 5 << 20}}.dump();
    const std::string answer = "\"" + std::string(5 << 20, 'q') + "\"";
    const auto response = send(core.calls({"sized", "sized", "sized"}, {size, size, size}));
    const auto lines = answer_lines(*response);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (AnswerLine{0, 0, answer}));
    EXPECT_EQ(lines[1].kind, 2) << "the second goes over the response's bound";
    EXPECT_EQ(lines[2].kind, 2);
    EXPECT_TRUE(response->finished);

    // A ticket that cannot be taken gives an error line at index 0.
    const std::string gone = "0 1 " + error_line(held_answer_gone_text) + "\n";
    // A fetch from another web view gets nothing and leaves the answer held, so main can still
    // take it next.
    EXPECT_EQ(send(core.fetch(lines[1].text, "other"))->body, gone);
    const auto held = send(core.fetch(lines[1].text));
    EXPECT_EQ(held->body, "0 0 " + answer + "\n");
    EXPECT_EQ(held->length, held->body.size());
    EXPECT_TRUE(held->finished);
    EXPECT_EQ(send(core.fetch(lines[1].text))->body, gone) << "taken twice";
    // The page's answers go with it.
    core.backend().windows["main"]->events.lock()->page_changed();
    EXPECT_EQ(send(core.fetch(lines[2].text))->body, gone);

    // A lone call's answer is its whole response.
    const auto lone = send(core.calls({"sized"}, {json{{"size", 9 << 20}}.dump()}));
    EXPECT_EQ(answer_lines(*lone),
              (std::vector<AnswerLine>{{0, 0, "\"" + std::string(9 << 20, 'q') + "\""}}));
  }).has_value());
}

TEST_F(CoreBridge, PageFilesAreAnsweredWhole) {
  ASSERT_TRUE(core.run([&](App&) {
    Request page;
    page.method = "GET";
    page.uri = "tavlora://localhost/index.html";
    const auto served = send(page);
    EXPECT_EQ(served->status, 200);
    // The file's text is served as it stands in the shared map; clearing the map reaches the built
    // app, so the next request is not found.
    EXPECT_EQ(served->body, core.files()["/index.html"]);
    EXPECT_EQ(served->length, served->body.size());
    EXPECT_TRUE(served->finished);
    core.files().clear();
    EXPECT_TRUE(send(page)->not_found);
  }).has_value());
}

}  // namespace
}  // namespace tavlora::host::testing
