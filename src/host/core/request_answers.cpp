/*
 * Writes each call's answer to the shared response as one line and counts settled calls until the
 * body is finished. The resolvers it hands out wrap an AnswerSlot, which carries the
 * RequestAnswers to the main thread. As a result, add and drop run there whatever thread answers.
 */
#include "host/core/request_answers.h"

#include "host/bridge/bridge_wire.h"

namespace tavlora::host::detail {
namespace {

// The one answer of a call, given from any thread.
class AnswerSlot {
 public:
  AnswerSlot(std::shared_ptr<RequestAnswers> answers, std::size_t index)
      : answers_(std::move(answers)), index_(index) {}
  AnswerSlot(const AnswerSlot&) = delete;
  AnswerSlot& operator=(const AnswerSlot&) = delete;
  // A slot destroyed without give still holds answers_, so it reports its call dropped; give moves
  // answers_ out, so the destructor then does nothing.
  ~AnswerSlot() {
    if (!answers_) return;
    MainThread& main_thread = answers_->main_thread();
    main_thread.run([answers = std::move(answers_), index = index_] { answers->drop(index); });
  }

  void give(bool ok, std::string json) {
    MainThread& main_thread = answers_->main_thread();
    main_thread.run([answers = std::move(answers_), index = index_, ok,
                     json = std::move(json)]() mutable { answers->add(index, ok, std::move(json)); });
  }

 private:
  std::shared_ptr<RequestAnswers> answers_;  // moved to the main thread, which lets it go
  std::size_t index_;
};

}  // namespace

void RequestAnswers::add(std::size_t index, bool ok, std::string json) {
  const bool over = carried_ + json.size() > max_batched_answers;
  // An answer is held apart only when there is a hold function, the answer exceeds
  // min_held_answer, and it would push the bytes carried past max_batched_answers; held answers
  // never count toward carried_.
  if (hold_apart_ && json.size() > min_held_answer && over) {
    // Held only while someone reads the response that tells of it.
    if (body_->read_on()) {
      if (auto ticket = hold_apart_(HeldAnswer{ok, std::move(json)}))
        body_->append(held_answer_line(index, *ticket));
    }
    // The call settles even when the reader has gone or no ticket comes, so the response still
    // finishes.
    return settle_one();
  }
  carried_ += json.size();
  append_answer_line(*body_, index, ok, std::move(json));
  settle_one();
}

std::size_t append_answer_line(ResponseBody& body, std::size_t index, bool ok, std::string json) {
  keep_on_one_line(json);
  std::string head = answer_line_head(index, ok);
  const std::size_t length = head.size() + json.size() + 1;
  body.append(std::move(head));
  body.append(std::move(json));
  body.append("\n");
  return length;
}

void RequestAnswers::drop(std::size_t index) {
  add(index, false, nlohmann::json(dropped_call_text).dump());
}

Resolver resolver_for(std::shared_ptr<RequestAnswers> answers, std::size_t index) {
  auto slot = std::make_shared<AnswerSlot>(std::move(answers), index);
  return Resolver([slot](bool ok, std::string json) { slot->give(ok, std::move(json)); });
}

}  // namespace tavlora::host::detail
