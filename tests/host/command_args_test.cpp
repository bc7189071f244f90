/*
 * Checks the error texts string_arg gives for each wrong payload, each naming the key and the
 * command: a missing key (its name matched with case), an array payload, a bytes payload, and each
 * JSON type that is not a string. It also checks that extra keys are ignored and that the value is
 * kept as given, the text for unmanaged state, and that a Resolver keeps only its first answer.
 */
#include <gtest/gtest.h>

#include "call_fixture.h"
#include "host/command_args.h"

namespace tavlora::host {
namespace {

using nlohmann::json;

// "baseurl" differs from "baseUrl" only in case and still counts as missing. An array payload also
// reads as missing, while bytes get their own text.
TEST(CommandArgs, TextsNameTheCommandAndTheKey) {
  const std::string prefix = "invalid args `baseUrl` for command `set_api_base_url`: ";
  struct Case {
    InvokePayload payload;
    std::string error;
  } cases[] = {
      {json::object(), prefix + "command set_api_base_url missing required key baseUrl"},
      {json::array(), prefix + "command set_api_base_url missing required key baseUrl"},
      {json{{"baseurl", "x"}}, prefix + "command set_api_base_url missing required key baseUrl"},
      {InvokeBytes{1, 2}, prefix + "command set_api_base_url expected a value for key baseUrl "
                                   "but the IPC call used a bytes payload"},
      {json{{"baseUrl", 5}}, prefix + "invalid type: integer `5`, expected a string"},
      {json{{"baseUrl", -5}}, prefix + "invalid type: integer `-5`, expected a string"},
      {json{{"baseUrl", 1.5}}, prefix + "invalid type: floating point `1.5`, expected a string"},
      {json{{"baseUrl", true}}, prefix + "invalid type: boolean `true`, expected a string"},
      {json{{"baseUrl", nullptr}}, prefix + "invalid type: null, expected a string"},
      {json{{"baseUrl", json::array()}}, prefix + "invalid type: sequence, expected a string"},
      {json{{"baseUrl", json::object()}}, prefix + "invalid type: map, expected a string"},
  };
  for (auto& c : cases) {
    CallFixture fixture;
    // The command name given to the fixture is the one the error text names.
    const Invoke call = fixture.call("set_api_base_url", c.payload);
    const auto text = string_arg(call, "baseUrl");
    ASSERT_FALSE(text.has_value()) << c.error;
    EXPECT_EQ(text.error(), c.error);
  }
}

// The spaces around " a " are kept, and the "state" key does not get in the way.
TEST(CommandArgs, ReadsTheValueAndIgnoresOtherKeys) {
  CallFixture fixture;
  const Invoke call = fixture.call("x", json{{"baseUrl", " a "}, {"state", 1}});
  EXPECT_EQ(*string_arg(call, "baseUrl"), " a ");
}

TEST(CommandArgs, StateNotManagedText) {
  EXPECT_EQ(state_not_managed_text("api_request", "state"),
            "state not managed for field `state` on command `api_request`. You must call "
            "`.manage()` before using this command");
}

// A reject followed by a resolve leaves the fixture with "first", so the second answer did not
// replace the first.
TEST(Resolver, AnswersOnce) {
  CallFixture fixture;
  Invoke call = fixture.call("x", json::object());
  call.resolver.reject("first");
  call.resolver.resolve(json(1));
  EXPECT_EQ(fixture.error(), "first");
}

}  // namespace
}  // namespace tavlora::host
