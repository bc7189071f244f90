/*
 * Answers a batch: each call gets a LaterAnswer and goes through run_call; answers ready once all
 * have run go back inline, and the rest get tickets kept in later_answers. For each ticket the
 * page sends another request: answer_ticket attaches a waiter, and deliver sends only once both
 * answer and waiter are there, whichever comes last, then drops the ticket. Resolvers move to the
 * main thread and hold the app weakly.
 */
#include <charconv>

#include "host/bridge/bridge_script.h"
#include "host/gtk/app_impl.h"
#include "host/gtk/bridge_request.h"
#include "host/gtk/main_thread.h"
#include "host/gtk/run_call.h"
#include "host/gtk/scheme_response.h"

namespace tavlora::host::detail {

namespace {

int status_of(bool ok) { return ok ? bridge_status_resolved : bridge_status_rejected; }

void deliver(AppImpl& app, LaterAnswer& later) {
  // Called both when an answer arrives and when a waiter attaches; it does nothing until both
  // exist.
  if (!later.waiter || !later.answer) return;
  later.waiter->send(status_of(later.answer->first), std::move(later.answer->second));
  app.later_answers.erase(later.ticket);  // may free `later`
}

Resolver resolver_for(AppImpl& app, const std::shared_ptr<LaterAnswer>& later) {
  // The app is held weakly, so an answer after the app is gone is only stored; `later` is shared,
  // so it outlives its erase from the map.
  return Resolver([app = app.self, later](bool ok, std::string json_text) {
    gtk::run_on_main([app, later, ok, json_text = std::move(json_text)]() mutable {
      later->answer.emplace(ok, std::move(json_text));
      if (auto running = app.lock()) deliver(*running, *later);
    });
  });
}

}  // namespace

void answer_batch(AppImpl& app, BridgeRequest& request) {
  auto reject_all = [&](const char* why) {
    finish_request(request.request, bridge_status_rejected, nlohmann::json(why).dump(),
                   "application/json", request.allow_origin);
  };
  auto calls = nlohmann::json::parse(request.body, nullptr, false);
  // Parsing is told not to throw, so bad JSON fails the array test; a raw-byte body is refused
  // too.
  if (request.bytes || !calls.is_array()) return reject_all("invalid batch of calls");
  for (const auto& entry : calls) {
    // Every entry is checked before any runs, so a malformed batch runs none of its calls.
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string())
      return reject_all("invalid batch of calls");
  }

  std::vector<std::shared_ptr<LaterAnswer>> answers;
  for (auto& entry : calls) {
    auto later = std::make_shared<LaterAnswer>();
    later->webview_label = request.webview_label;
    later->allow_origin = request.allow_origin;
    Invoke call;
    call.command = entry[0].get<std::string>();
    call.payload = std::move(entry[1]);
    call.window_label = call.webview_label = request.webview_label;
    call.resolver = resolver_for(app, later);
    // A call may be answered before run_call returns; its answer then goes back inline below.
    run_call(app, std::move(call), request.origin);
    answers.push_back(std::move(later));
  }

  std::string body = "[";
  for (auto& later : answers) {
    if (body.size() > 1) body += ',';
    if (later->answer) {
      // Wire codes: 0 resolved, 1 rejected, 2 ticket; a batch with one ready and one pending call
      // might read [[0,"ok"],[2,5]].
      body += later->answer->first ? "[0," : "[1,";
      body += later->answer->second;
    } else {
      later->ticket = app.next_ticket++;
      app.later_answers.emplace(later->ticket, later);
      body += "[2," + std::to_string(later->ticket);
    }
    body += ']';
  }
  body += ']';
  finish_request(request.request, bridge_status_resolved, std::move(body), "application/json",
                 request.allow_origin);
}

void answer_ticket(AppImpl& app, BridgeRequest& request, std::string_view ticket) {
  std::uint64_t number = 0;
  // Text that is not a number leaves 0, which is looked up as it is.
  std::from_chars(ticket.data(), ticket.data() + ticket.size(), number);
  const auto found = app.later_answers.find(number);
  // Refused when unknown, asked by another web view or origin, or already waited on: each ticket
  // has one waiter.
  if (found == app.later_answers.end() || found->second->webview_label != request.webview_label ||
      found->second->allow_origin != request.allow_origin || found->second->waiter) {
    finish_request(request.request, bridge_status_rejected,
                   nlohmann::json("no answer awaits this call").dump(), "application/json",
                   request.allow_origin);
    return;
  }
  // The copy keeps the answer alive while deliver erases its map entry.
  auto later = found->second;
  later->waiter = std::make_unique<PendingAnswer>(request.request, request.allow_origin);
  deliver(app, *later);
}

}  // namespace tavlora::host::detail

