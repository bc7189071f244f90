/*
 * Reads named arguments from an Invoke's payload and builds the error texts the page sees.
 * json_arg finds the key. string_arg and bytes_arg build on it, pass its errors along unchanged,
 * and add their own check of the value's kind.
 */
#include "host/command_args.h"

#include "support/json.h"

namespace tavlora::host {

std::string invalid_arg_text(std::string_view command, std::string_view key,
                             std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

std::string state_not_managed_text(std::string_view command, std::string_view key) {
  return "state not managed for field `" + std::string(key) + "` on command `" +
         std::string(command) + "`. You must call `.manage()` before using this command";
}

Result<const nlohmann::json*> json_arg(const Invoke& call, std::string_view key) {
  const std::string command(call.command);
  const auto* object = std::get_if<nlohmann::json>(&call.payload);
  // A bytes payload has no named members, so every key fails here with this text.
  if (!object) {
    return unexpected(invalid_arg_text(command, key,
                                       "command " + command + " expected a value for key " +
                                           std::string(key) +
                                           " but the IPC call used a bytes payload"));
  }
  // A payload that is JSON but not an object, such as an array or null, is reported exactly like
  // an object without the key.
  if (object->is_object()) {
    const auto found = object->find(key);
    if (found != object->end()) return &*found;
  }
  return unexpected(invalid_arg_text(
      command, key, "command " + command + " missing required key " + std::string(key)));
}

Result<std::string> string_arg(const Invoke& call, std::string_view key) {
  auto value = json_arg(call, key);
  if (!value) return unexpected(std::move(value).error());
  if (!(*value)->is_string()) {
    return unexpected(invalid_arg_text(
        call.command, key, "invalid type: " + describe_json_kind(**value) + ", expected a string"));
  }
  // A copy of the string: the result does not point into the payload.
  return (*value)->get<std::string>();
}

std::string text_member(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  // A missing member and one of another kind both give "", so callers cannot tell them from an
  // empty text.
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

Result<InvokeBytes> bytes_arg(const Invoke& call, std::string_view key, std::string_view reason) {
  auto value = json_arg(call, key);
  if (!value) return unexpected(std::move(value).error());
  // A non-array value and any bad element below both fail with the caller's `reason`, framed by
  // invalid_arg_text.
  if (!(*value)->is_array()) return unexpected(invalid_arg_text(call.command, key, reason));
  InvokeBytes bytes;
  // Sized for the array up front, since each valid element adds exactly one byte.
  bytes.reserve((*value)->size());
  for (const auto& byte : **value) {
    // Only non-negative integers pass is_number_unsigned. Of [0, 255, 256], the 256 fails, and so
    // would -1, 1.5 or "1".
    if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255)
      return unexpected(invalid_arg_text(call.command, key, reason));
    bytes.push_back(static_cast<std::uint8_t>(byte.get<std::uint64_t>()));
  }
  return bytes;
}

}  // namespace tavlora::host
