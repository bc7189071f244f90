// The stream the bridge answers through, read the way the engine reads it:
// one read at a time, each asked for from the callback of the one before.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "host/gtk/response_stream.h"

namespace tavlora::host::gtk {
namespace {

// Drives a chain of asynchronous reads the way the engine does: each completion in on_read appends
// the bytes and asks for the next read, until a read yields 0 (end of stream) or fails, and then
// quits the loop; largest_piece keeps the biggest single read and error gets any failure.
struct Reader {
  Reader(GInputStream* read_from, GMainLoop* run_in) : stream(read_from), loop(run_in) {}

  GInputStream* stream;
  GMainLoop* loop;
  std::string got;
  gsize largest_piece = 0;
  GError* error = nullptr;
  // Each read asks for up to 8192 bytes, so a largest piece under 4096 in the first test is the
  // stream's own limit and not this buffer's.
  char buffer[8192] = {};

  void read_next() {
    // The Reader itself is the callback's data, so it must outlive every read still pending.
    g_input_stream_read_async(stream, buffer, sizeof buffer, G_PRIORITY_DEFAULT, nullptr,
                              on_read, this);
  }
  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto& reader = *static_cast<Reader*>(data);
    const gssize read = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &reader.error);
    // Zero is the end and -1 a failure with error set; both stop the chain by quitting the loop,
    // so the loop also ends on a cancelled read.
    if (read <= 0) return g_main_loop_quit(reader.loop);
    reader.got.append(reader.buffer, static_cast<std::size_t>(read));
    reader.largest_piece = std::max(reader.largest_piece, static_cast<gsize>(read));
    // The next read is asked for from inside this callback; if the stream completed it within the
    // call, each piece would add stack frames.
    reader.read_next();
  }
};

// Read on a thread with a small stack: however large the body, a read
// given at once must not nest the reads that follow it without end.
void* read_whole_on_a_small_stack(void* data) {
  auto& reader = *static_cast<Reader*>(data);
  // A new context made the thread default, so reads started on this thread complete on this loop
  // and not on the process-wide default context.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  // The loop is made here, as the test builds the Reader with none, and it must belong to this
  // thread's context.
  reader.loop = g_main_loop_new(context, FALSE);
  reader.read_next();
  g_main_loop_run(reader.loop);
  g_main_loop_unref(reader.loop);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return nullptr;
}

TEST(ResponseStream, ALargeBodyIsReadWholeInPiecesOfLessThanAPage) {
  std::string body(32 * 1024 * 1024, '\0');
  // The bytes change with their position, so a dropped, repeated or misplaced piece changes the
  // content.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 251);
  // The stream gets a copy, which leaves body for the comparison.
  const ResponseStream stream{std::string(body)};
  Reader reader(stream.get(), nullptr);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // With every piece under 4096 bytes, 32 MiB takes more than 8192 reads, far more nested calls
  // than a 256 KiB stack holds.
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, read_whole_on_a_small_stack, &reader), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(reader.error, nullptr);
  // EXPECT_TRUE keeps a failure from printing two 32 MiB strings; only the sizes are shown.
  EXPECT_TRUE(reader.got == body) << reader.got.size() << " bytes of " << body.size();
  EXPECT_LT(reader.largest_piece, 4096u);
}

TEST(ResponseStream, AWaitingReadGetsEachPartAsItComesThenTheEnd) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  ResponseStream stream;
  Reader reader(stream.get(), loop);
  reader.read_next();
  // One iteration that does not block: nothing has been appended yet, so the read must still be
  // waiting.
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(reader.got, "");
  stream.append("0 0 ");
  stream.append("null");
  // Blocks for up to 100 iterations and stops once anything has arrived; both parts must come in
  // that first piece.
  for (int turn = 0; turn < 100 && reader.got.empty(); ++turn) g_main_context_iteration(nullptr, TRUE);
  EXPECT_EQ(reader.got, "0 0 null");
  stream.append("\n");
  // After finish, the read following the "\n" returns 0, and on_read quits the loop that the next
  // line runs.
  stream.finish();
  g_main_loop_run(loop);  // ends at the end of the stream
  EXPECT_EQ(reader.got, "0 0 null\n");
  EXPECT_EQ(reader.error, nullptr);
  g_main_loop_unref(loop);
}

TEST(ResponseStream, ACancelledReadEndsAndWhatFollowsIsDropped) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  ResponseStream stream;
  GCancellable* cancellable = g_cancellable_new();
  Reader reader(stream.get(), loop);
  // The read is started here rather than through read_next, as it needs the cancellable.
  g_input_stream_read_async(stream.get(), reader.buffer, sizeof reader.buffer, G_PRIORITY_DEFAULT,
                            cancellable, Reader::on_read, &reader);
  // Cancelled before the loop runs at all, so the read can only end with a cancelled error.
  g_cancellable_cancel(cancellable);
  g_main_loop_run(loop);
  ASSERT_NE(reader.error, nullptr);
  EXPECT_TRUE(g_error_matches(reader.error, G_IO_ERROR, G_IO_ERROR_CANCELLED));
  g_clear_error(&reader.error);
  // Data given after the cancel is not kept: the blocking read finds the stream at its end and
  // returns 0, not "late".
  stream.append("late");
  stream.finish();
  EXPECT_EQ(g_input_stream_read(stream.get(), reader.buffer, sizeof reader.buffer, nullptr,
                                nullptr),
            0);
  g_object_unref(cancellable);
  g_main_loop_unref(loop);
}

}  // namespace
}  // namespace tavlora::host::gtk
