#include "host/gtk/response_stream.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <utility>

#include "host/gtk/glib_callback.h"
#include "host/gtk/gobject_ptr.h"

namespace tavlora::host::gtk {
namespace {

// The engine sends what each read gives to the page in a message of its
// own. One of about a page or more travels through a new shared-memory
// region (several system calls at both ends, the main cost of a large
// answer); a smaller one is copied inside the message.
constexpr gsize piece_size = 3840;

// A read that can be given at once calls the reader back inside the read
// itself; after this many such calls within one another, one waits for
// the next turn of the loop, so that a large answer cannot deepen the
// stack without end.
constexpr int reads_within_reads = 32;

struct PendingRead {
  GTask* task = nullptr;
  void* buffer = nullptr;
  gsize count = 0;
  GSource* on_cancel = nullptr;  // held, so that it can be taken off
};

struct StreamState {
  std::deque<std::string> parts;
  std::size_t offset = 0;  // read so far of parts.front()
  bool finished = false;
  bool abandoned = false;  // the reader went away: nothing more is kept
  PendingRead pending;
  int reads_within = 0;   // reader callbacks running inside a read
  bool serve_queued = false;

  bool readable() const { return !parts.empty() || finished || abandoned; }

  // Copies out what is there, at most one piece; 0 at the end.
  gsize take(void* buffer, gsize count) {
    auto* out = static_cast<char*>(buffer);
    gsize given = 0;
    count = std::min(count, piece_size);
    while (given < count && !parts.empty()) {
      const std::string& part = parts.front();
      const gsize n = std::min(count - given, part.size() - offset);
      std::memcpy(out + given, part.data() + offset, n);
      given += n;
      offset += n;
      if (offset == part.size()) {
        parts.pop_front();
        offset = 0;
      }
    }
    return given;
  }

  void abandon() {
    abandoned = true;
    parts.clear();
    offset = 0;
  }
};

struct TavloraResponseStream {
  GInputStream parent_instance;
  StreamState* state;
};

struct TavloraResponseStreamClass {
  GInputStreamClass parent_class;
};

G_DEFINE_TYPE(TavloraResponseStream, tavlora_response_stream, G_TYPE_INPUT_STREAM)

// The result of a read given at once. A GTask given in the turn of the loop
// that made it waits for the next turn, which would cost one turn for
// every piece of an answer.
struct TavloraReadDone {
  GObject parent_instance;
  GObject* stream;
  gpointer user_data;
  gssize size;
};

struct TavloraReadDoneClass {
  GObjectClass parent_class;
};

void read_done_result_init(GAsyncResultIface* result);

G_DEFINE_TYPE_WITH_CODE(TavloraReadDone, tavlora_read_done, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_ASYNC_RESULT, read_done_result_init))

TavloraReadDone* read_done_of(gpointer result) { return reinterpret_cast<TavloraReadDone*>(result); }

gpointer read_done_user_data(GAsyncResult* result) { return read_done_of(result)->user_data; }

GObject* read_done_source(GAsyncResult* result) {
  return G_OBJECT(g_object_ref(read_done_of(result)->stream));
}

void read_done_result_init(GAsyncResultIface* result) {
  result->get_user_data = read_done_user_data;
  result->get_source_object = read_done_source;
}

void read_done_finalize(GObject* object) {
  g_object_unref(read_done_of(object)->stream);
  G_OBJECT_CLASS(tavlora_read_done_parent_class)->finalize(object);
}

void tavlora_read_done_class_init(TavloraReadDoneClass* type) {
  G_OBJECT_CLASS(type)->finalize = read_done_finalize;
}

void tavlora_read_done_init(TavloraReadDone*) {}

StreamState& state_of(gpointer stream) {
  return *reinterpret_cast<TavloraResponseStream*>(stream)->state;
}

void end_pending(StreamState& state, PendingRead& read) {
  read = std::exchange(state.pending, {});
  if (read.on_cancel) {
    g_source_destroy(read.on_cancel);
    g_source_unref(read.on_cancel);
  }
}

// A read that waits ends as soon as there is something to give.
void serve_pending(StreamState& state) {
  if (!state.pending.task || !state.readable()) return;
  PendingRead read;
  end_pending(state, read);
  // Given in a later turn of the loop than it was asked, so the reader's
  // callback runs now; it may ask again before this returns.
  g_task_return_int(read.task, static_cast<gssize>(state.take(read.buffer, read.count)));
  g_object_unref(read.task);
}

// Parts that come while a read waits are given to it once the loop has run
// what else is ready at the same priority: answers that come together go
// to the page in one piece, not one message each.
void queue_serve(GInputStream* stream) {
  StreamState& state = state_of(stream);
  if (!state.pending.task || state.serve_queued) return;
  state.serve_queued = true;
  gtk::queue_idle(
      [stream = gtk::ref(stream)] {
        StreamState& queued = state_of(stream.get());
        queued.serve_queued = false;
        serve_pending(queued);
      },
      G_PRIORITY_DEFAULT + 1);
}

gboolean on_read_cancelled(GCancellable*, gpointer data) {
  GTask* task = G_TASK(data);
  StreamState& state = state_of(g_task_get_source_object(task));
  if (state.pending.task == task) {
    PendingRead read;
    end_pending(state, read);
    state.abandon();
    g_task_return_error_if_cancelled(task);
    g_object_unref(task);
  }
  return G_SOURCE_REMOVE;
}

gssize read_now(GInputStream* stream, void* buffer, gsize count, GCancellable*, GError** error) {
  StreamState& state = state_of(stream);
  if (!state.readable()) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK, "no answer yet");
    return -1;
  }
  return static_cast<gssize>(state.take(buffer, count));
}

void read_when_ready(GInputStream* stream, void* buffer, gsize count, int priority,
                     GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
  StreamState& state = state_of(stream);
  const bool cancelled = cancellable && g_cancellable_is_cancelled(cancellable);
  if (!cancelled && state.readable() && state.reads_within < reads_within_reads) {
    auto* done = read_done_of(g_object_new(tavlora_read_done_get_type(), nullptr));
    done->stream = G_OBJECT(g_object_ref(stream));
    done->user_data = data;
    done->size = static_cast<gssize>(state.take(buffer, count));
    ++state.reads_within;
    callback(G_OBJECT(stream), G_ASYNC_RESULT(done), data);
    --state.reads_within;
    g_object_unref(done);
    return;
  }
  GTask* task = g_task_new(stream, cancellable, callback, data);
  g_task_set_priority(task, priority);
  if (g_task_return_error_if_cancelled(task)) {
    g_object_unref(task);
  } else if (state.readable()) {
    g_task_return_int(task, static_cast<gssize>(state.take(buffer, count)));
    g_object_unref(task);
  } else {
    state.pending = {task, buffer, count, nullptr};
    if (cancellable) {
      state.pending.on_cancel = g_cancellable_source_new(cancellable);
      g_task_attach_source(task, state.pending.on_cancel,
                           G_SOURCE_FUNC(on_read_cancelled));
    }
  }
}

gssize read_finish(GInputStream*, GAsyncResult* result, GError** error) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(result, tavlora_read_done_get_type()))
    return read_done_of(result)->size;
  return g_task_propagate_int(G_TASK(result), error);
}

gboolean close_now(GInputStream* stream, GCancellable*, GError**) {
  state_of(stream).abandon();
  return TRUE;
}

void finalize(GObject* object) {
  delete reinterpret_cast<TavloraResponseStream*>(object)->state;
  G_OBJECT_CLASS(tavlora_response_stream_parent_class)->finalize(object);
}

void tavlora_response_stream_class_init(TavloraResponseStreamClass* type) {
  G_OBJECT_CLASS(type)->finalize = finalize;
  GInputStreamClass* input = G_INPUT_STREAM_CLASS(type);
  input->read_fn = read_now;
  input->read_async = read_when_ready;
  input->read_finish = read_finish;
  input->close_fn = close_now;
}

void tavlora_response_stream_init(TavloraResponseStream* stream) {
  stream->state = new StreamState;
}

}  // namespace

ResponseStream::ResponseStream()
    : stream_(G_INPUT_STREAM(g_object_new(tavlora_response_stream_get_type(), nullptr))) {}

ResponseStream::ResponseStream(std::string body) : ResponseStream() {
  append(std::move(body));
  finish();
}

void ResponseStream::append(std::string part) {
  StreamState& state = state_of(stream_.get());
  if (part.empty() || state.abandoned) return;
  state.parts.push_back(std::move(part));
  queue_serve(stream_.get());
}

void ResponseStream::finish() {
  StreamState& state = state_of(stream_.get());
  state.finished = true;
  queue_serve(stream_.get());
}

bool ResponseStream::read_on() const { return !state_of(stream_.get()).abandoned; }

}  // namespace tavlora::host::gtk
