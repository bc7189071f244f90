#include "host/bridge/bridge_script.h"

#include "host/bridge/call_origin.h"

namespace tavlora::host {
namespace {

// Calls travel as POSTs to the app's own scheme, so the engine, not the page,
// states the calling frame's origin; the answer's status tells a value from
// an error, and any other status is a call the host dropped.
constexpr std::string_view script_body = R"JS(
  const calls = ORIGIN + PATH;
  const handlers = new Map();
  const invoke = (cmd, args = {}) => {
    const bytes = args instanceof ArrayBuffer || args instanceof Uint8Array;
    return fetch(calls + encodeURIComponent(cmd), {
      method: "POST",
      headers: { [HEADER]: KEY, "Content-Type": bytes ? "application/octet-stream" : "application/json" },
      body: bytes ? args : JSON.stringify(args),
    }).then((answer) => {
      if (answer.status === RESOLVED) return answer.json();
      if (answer.status === REJECTED) return answer.json().then((error) => { throw error; });
      return new Promise(() => {});
    });
  };
  const listen = (event, handler) =>
    invoke("plugin:event|listen", { event }).then((id) => {
      handlers.set(id, { event, handler });
      return () => {
        handlers.delete(id);
        return invoke("plugin:event|unlisten", { event, eventId: id });
      };
    });
  const emit = (event, payload) => invoke("plugin:event|emit", { event, payload });
  const deliver = (event, payload) => {
    for (const [id, entry] of handlers) {
      if (entry.event === event) entry.handler({ event, id, payload });
    }
  };
  Object.defineProperty(window, "__TAVLORA__", {
    value: Object.freeze({ invoke, event: Object.freeze({ listen, emit }), deliver }),
  });
)JS";

std::string js_string(std::string_view text) { return "\"" + std::string(text) + "\""; }

void replace_all(std::string& text, std::string_view name, const std::string& value) {
  for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
    text.replace(at, name.size(), value);
}

}  // namespace

std::string bridge_script(std::string_view invoke_key) {
  std::string script(script_body);
  replace_all(script, "ORIGIN", js_string(app_origin));
  replace_all(script, "PATH", js_string(bridge_path));
  replace_all(script, "HEADER", js_string(invoke_key_header));
  replace_all(script, "KEY", js_string(invoke_key));
  replace_all(script, "RESOLVED", std::to_string(bridge_status_resolved));
  replace_all(script, "REJECTED", std::to_string(bridge_status_rejected));
  return "(() => {" + script + "})();";
}

}  // namespace tavlora::host
