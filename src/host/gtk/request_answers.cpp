/*
 * Gives each call of a bridge request a resolver that can answer from any thread. The answer is
 * carried to the main thread and written as one line. If every copy of the resolver goes without
 * answering, a dropped-call notice is written instead.
 */
#include "host/gtk/request_answers.h"

#include "host/bridge/bridge_wire.h"
#include "host/gtk/main_thread.h"

namespace tavlora::host::detail {
namespace {

// The one answer of a call, given from any thread.
class AnswerSlot {
 public:
  AnswerSlot(std::shared_ptr<RequestAnswers> answers, std::size_t index)
      : answers_(std::move(answers)), index_(index) {}
  AnswerSlot(const AnswerSlot&) = delete;
  AnswerSlot& operator=(const AnswerSlot&) = delete;
  ~AnswerSlot() {
    if (answers_)
      gtk::run_on_main([answers = std::move(answers_), index = index_] { answers->drop(index); });
  }

  void give(bool ok, std::string json) {
    // Moving answers_ out leaves the destructor nothing to do, so a call that was given an answer
    // is never also dropped.
    gtk::run_on_main([answers = std::move(answers_), index = index_, ok,
                      json = std::move(json)]() mutable { answers->add(index, ok, std::move(json)); });
  }

 private:
  std::shared_ptr<RequestAnswers> answers_;  // moved to the main thread, which lets it go
  std::size_t index_;
};

}  // namespace

void RequestAnswers::add(std::size_t index, bool ok, std::string json) {
  // The answer is kept to one line, because each answer ends at its newline.
  keep_on_one_line(json);
  stream_.append(answer_line_head(index, ok));
  stream_.append(std::move(json));
  stream_.append("\n");
  settle_one();
}

void RequestAnswers::drop(std::size_t index) {
  // The notice is JSON-encoded as a string and sent as a failed answer.
  add(index, false, nlohmann::json(dropped_call_text).dump());
}

Resolver resolver_for(std::shared_ptr<RequestAnswers> answers, std::size_t index) {
  auto slot = std::make_shared<AnswerSlot>(std::move(answers), index);
  return Resolver([slot](bool ok, std::string json) { slot->give(ok, std::move(json)); });
}

}  // namespace tavlora::host::detail
