#include "host/bridge/bridge_script.h"

#include "host/bridge/call_origin.h"

namespace tavlora::host {
namespace {

// Calls travel as POSTs to the app's own scheme, so the engine, not the page,
// states the calling frame's origin; the answer's status tells a value from
// an error, and any other status is a call the host dropped. Calls made in
// the same turn go as one batch; an answer that was not ready then is
// fetched with the ticket the batch gave for it.
constexpr std::string_view script_body = R"JS(
  const root = ORIGIN + PATH;
  const post = (target, type, body) =>
    fetch(root + target, { method: "POST", headers: { [HEADER]: KEY, "Content-Type": type }, body });
  const settle = (answer) => {
    if (answer.status === RESOLVED) return answer.json();
    if (answer.status === REJECTED) return answer.json().then((error) => { throw error; });
    return new Promise(() => {});
  };
  // The first call of a turn leaves at once; the others of that turn follow
  // as one batch.
  let queue = null;
  const single = (call) =>
    call.done(post(CALL + encodeURIComponent(call.cmd), "application/json", call.body));
  const flush = () => {
    const batch = queue;
    queue = null;
    if (batch.length === 0) return;
    if (batch.length === 1) return single(batch[0]);
    const body = "[" + batch.map((call) => "[" + JSON.stringify(call.cmd) + "," + call.body + "]").join(",") + "]";
    post(BATCH, "application/json", body).then((answer) => {
      if (answer.status !== RESOLVED) {
        return settle(answer).catch((error) => batch.forEach((call) => call.reject(error)));
      }
      return answer.json().then((answers) => answers.forEach(([state, value], index) => {
        const call = batch[index];
        if (state === 0) call.resolve(value);
        else if (state === 1) call.reject(value);
        else call.done(post(TICKET + value, "application/json", "{}"));
      }));
    }, (error) => batch.forEach((call) => call.reject(error)));
  };
  const invoke = (cmd, args = {}) => {
    if (args instanceof ArrayBuffer || args instanceof Uint8Array) {
      return post(CALL + encodeURIComponent(cmd), "application/octet-stream", args).then(settle);
    }
    const body = JSON.stringify(args) ?? "null";
    return new Promise((resolve, reject) => {
      const call = { cmd, body, resolve, reject, done: (request) => request.then(settle).then(resolve, reject) };
      if (queue) return queue.push(call);
      queue = [];
      queueMicrotask(flush);
      single(call);
    });
  };
  // An event can arrive before the answer to the listen that asked for it;
  // it waits under its listener's id until that answer comes.
  const handlers = new Map();
  const early = new Map();
  let listening = 0;
  const listen = (event, handler) => {
    listening += 1;
    return invoke("plugin:event|listen", { event }).then((id) => {
      handlers.set(id, { event, handler });
      const missed = early.get(id) ?? [];
      early.delete(id);
      // A handler's failure is the page's, not the listen's.
      for (const payload of missed) {
        try {
          handler({ event, id, payload });
        } catch (error) {
          queueMicrotask(() => { throw error; });
        }
      }
      return () => {
        handlers.delete(id);
        return invoke("plugin:event|unlisten", { event, eventId: id });
      };
    }).finally(() => {
      listening -= 1;
      if (listening === 0) early.clear();
    });
  };
  const emit = (event, payload) => invoke("plugin:event|emit", { event, payload });
  const deliver = (event, payload, ids) => {
    for (const id of ids) {
      const entry = handlers.get(id);
      if (entry) {
        entry.handler({ event, id, payload });
      } else if (listening > 0) {
        if (!early.has(id)) early.set(id, []);
        early.get(id).push(payload);
      }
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
  replace_all(script, "CALL", js_string(bridge_call));
  replace_all(script, "BATCH", js_string(bridge_batch));
  replace_all(script, "TICKET", js_string(bridge_ticket));
  replace_all(script, "RESOLVED", std::to_string(bridge_status_resolved));
  replace_all(script, "REJECTED", std::to_string(bridge_status_rejected));
  return "(() => {" + script + "})();";
}

}  // namespace tavlora::host
