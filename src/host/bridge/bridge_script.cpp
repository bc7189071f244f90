/*
 * Builds the script that defines window.__TAVLORA__ for each page, and the statements that hand
 * the page its events. bridge_script fills the script's marks with the bridge's URLs, header, key,
 * statuses and limits, then wraps the result so that it runs once. In the page, invoke sends a
 * turn's first call at once and batches the later ones. settle reads each answer line: the index
 * before the first space, the kind digit after it, and the rest from three characters past the
 * space. Held answers run in a fixed number of lanes, each new fetch chained after the oldest
 * lane. deliver keeps the payloads for ids with no handler yet only while some listen is still
 * pending.
 */
#include "host/bridge/bridge_script.h"

#include <algorithm>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "host/bridge/bridge_wire.h"
#include "host/bridge/call_origin.h"

namespace tavlora::host {
namespace {

// Calls travel as POSTs to the app's own scheme, so the engine, not the page,
// states the calling frame's origin. Calls made in the same turn go
// together, in requests of bounded size, and each answer comes back on its
// request as soon as it is ready, as a line of its own, or as the ticket of
// a large one held apart (bridge_wire.h). Every call is settled: one that
// gets no answer (another status, a failed or cut response) is rejected
// with why, but for the calls of a request the host dropped, which it never
// answers.
// Values are written into the @NAME@ marks, which no word of the script
// can be mistaken for.
constexpr std::string_view script_body = R"JS(
  // Answers held apart are fetched a few at a time, each after the one
  // before it in its lane: each is large, and the page takes each in
  // between frames, not a crowd of them at once.
  const held = Array.from({ length: @HELD_IN_FLIGHT@ }, () => Promise.resolve());
  // Each answer is a line: "<index> <0 value | 1 error> <JSON>", or
  // "<index> 2 <ticket>" for one that waits to be fetched apart.
  const settle = (calls, line) => {
    const space = line.indexOf(" ");
    const call = calls[+line.slice(0, space)];
    const rest = line.slice(space + 3);
    if (line[space + 1] === "2") {
      call.settled = true;
      const apart = [{ resolve: call.resolve, reject: call.reject }];
      const lane = held.shift();
      held.push(lane.then(() => post(@ANSWER@ + rest, apart, "text/plain", "")));
      return;
    }
    const value = JSON.parse(rest);
    call.settled = true;
    if (line[space + 1] === "0") call.resolve(value);
    else call.reject(value);
  };
  // A lone call's answer is the whole response: the engine gathers it.
  const readAnswer = (answer, calls) =>
    answer.text().then((text) => text.endsWith("\n") && settle(calls, text.slice(0, -1)));
  // The answers of many calls come one by one, each as soon as it is ready.
  const readAnswers = async (body, calls) => {
    const reader = body.getReader();
    const decoder = new TextDecoder();
    let pieces = [];  // of a line that has not ended yet
    for (;;) {
      const { done, value } = await reader.read();
      if (done) return;
      const text = decoder.decode(value, { stream: true });
      let start = 0;
      for (let end = text.indexOf("\n"); end >= 0; end = text.indexOf("\n", start)) {
        const tail = text.slice(start, end);
        settle(calls, pieces.length === 0 ? tail : pieces.join("") + tail);
        pieces = [];
        start = end + 1;
      }
      if (start < text.length) pieces.push(text.slice(start));
    }
  };
  // Why the calls of a request that are still open when it ends got no
  // answer. A request the host dropped, as it does one with a wrong key,
  // is never answered.
  const unanswered = (answer) => answer.status === @ANSWERS@
    ? "the host's answer ended before this call's answer"
    : "the host did not answer the call (status " + answer.status + ")";
  const post = (url, calls, type, body) =>
    fetch(url, { method: "POST", headers: { [@HEADER@]: @KEY@, "Content-Type": type }, body })
      .then(async (answer) => {
        if (answer.status === @DROPPED@) return null;
        if (answer.status === @ANSWERS@)
          await (calls.length === 1 ? readAnswer(answer, calls) : readAnswers(answer.body, calls));
        return unanswered(answer);
      }).catch((error) => "the host's answer failed: " + error)
      .then((why) => why && calls.forEach((call) => call.settled || call.reject(why)));
  const send = (calls, type, body) =>
    post(@CALLS@ + calls.map((call) => encodeURIComponent(call.cmd)).join(","), calls, type, body);
  // The first call of a turn leaves at once; the others of that turn follow
  // in requests of at most @BATCH_CALLS@ calls and, unless one call alone
  // has more, @BATCH_BODY@ bytes of arguments (counted in UTF-16 units,
  // which bounds them near enough): no response grows long.
  let batch = null;  // the turn's calls not sent yet; null outside a turn
  let batchBody = 0;
  const sendBatch = () => {
    if (batch.length > 0) send(batch, "application/json", batch.map((call) => call.body).join("\n"));
    batch = [];
    batchBody = 0;
  };
  const invoke = (cmd, args = {}) => new Promise((resolve, reject) => {
    const call = { cmd, resolve, reject };
    if (args instanceof ArrayBuffer || args instanceof Uint8Array) {
      return send([call], "application/octet-stream", args);
    }
    call.body = JSON.stringify(args) ?? "null";
    if (!batch) {
      batch = [];
      queueMicrotask(() => {
        sendBatch();
        batch = null;
      });
      return send([call], "application/json", call.body);
    }
    const full = batch.length === @BATCH_CALLS@ || batchBody + call.body.length > @BATCH_BODY@;
    if (full) sendBatch();
    batch.push(call);
    batchBody += call.body.length + 1;
  });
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

// Puts the text between double quotes, as it is, so that it reads in the script as a string
// literal.
std::string js_string(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One replacement: every "@name@" in the script whose name matches becomes the value.
struct Mark {
  // The mark's name, without its two '@'.
  std::string_view name;
  // Script text as it should appear there: a quoted literal from js_string, or a decimal number.
  std::string value;
};

// One pass over the script: a value is never read again as a mark.
std::string fill_marks(std::string_view script, std::initializer_list<Mark> marks) {
  // Only text taken from the script and the values are appended here, so values are never scanned
  // again.
  std::string filled;
  // Each turn consumes script up to the '@' it found, so the next find starts past every '@'
  // already handled.
  for (auto at = script.find('@'); at != std::string_view::npos; at = script.find('@')) {
    // With no closing '@', the name is empty, and no mark has an empty name, so the lone '@' stays
    // as text.
    const auto end = script.find('@', at + 1);
    const auto name = script.substr(at + 1, end == std::string_view::npos ? 0 : end - at - 1);
    // A linear search, fine for the nine marks bridge_script passes.
    const auto mark = std::find_if(marks.begin(), marks.end(),
                                   [&](const Mark& candidate) { return candidate.name == name; });
    // Keeps the unmatched '@' and resumes just after it, so that a second '@' can still open a
    // mark: "a@b@KEY@" keeps "a@b" and fills KEY.
    if (mark == marks.end()) {
      filled += script.substr(0, at + 1);
      script.remove_prefix(at + 1);
    } else {
      // Drops both '@' and the name: "x @KEY@ y" with value "\"k\"" gives "x \"k\" y".
      filled += script.substr(0, at);
      filled += mark->value;
      script.remove_prefix(end + 1);
    }
  }
  // Whatever follows the last '@' goes out unchanged.
  return filled + std::string(script);
}

}  // namespace

// The immediately called arrow function keeps the script's consts and lets out of the page's
// global scope. Only window.__TAVLORA__, made non-writable by defineProperty, is left behind.
std::string bridge_script(std::string_view invoke_key) {
  const std::string requests = std::string(app_origin) + std::string(bridge_path);
  return "(() => {" +
         fill_marks(script_body,
                    {{"CALLS", js_string(requests + std::string(bridge_call))},
                     {"ANSWER", js_string(requests + std::string(bridge_answer))},
                     {"HEADER", js_string(invoke_key_header)},
                     {"KEY", js_string(invoke_key)},
                     {"ANSWERS", std::to_string(bridge_status_answers)},
                     {"DROPPED", std::to_string(bridge_status_dropped)},
                     {"BATCH_CALLS", std::to_string(max_calls_per_request)},
                     {"BATCH_BODY", std::to_string(max_batch_body)}, {"HELD_IN_FLIGHT", std::to_string(held_answers_in_flight)}}) +
         "})();";
}

// The event name goes through nlohmann's dump, so it arrives quoted and escaped, while
// payload_json and listener_ids are pasted in as given. For example, ("ready", "{\"a\":1}", "3,5")
// gives window.__TAVLORA__ && window.__TAVLORA__.deliver("ready", {"a":1}, [3,5]); and it does
// nothing on a page without the bridge.
std::string delivery_call(std::string_view event, std::string_view payload_json,
                          std::string_view listener_ids) {
  // The listeners go by id: the page may not know an id yet when the event
  // arrives before the answer to its listen.
  return "window.__TAVLORA__ && window.__TAVLORA__.deliver(" + nlohmann::json(event).dump() +
         ", " + std::string(payload_json) + ", [" + std::string(listener_ids) + "]);";
}

}  // namespace tavlora::host
