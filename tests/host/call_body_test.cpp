// A bridge request's body read from real GIO streams: whole, stopped at a
// bound, cut mid-way by a read error, or beyond the memory there is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <string>

#include "host/core/call_body.h"
#include "host/gtk/gobject_ptr.h"
#include "host/gtk/stream_body.h"

namespace tavlora::host::detail {
namespace {

using Stream = gtk::GObjectPtr<GInputStream>;

Stream memory_stream(const std::string& bytes) {
  return Stream(g_memory_input_stream_new_from_data(g_memdup2(bytes.data(), bytes.size()),
                                                    static_cast<gssize>(bytes.size()), g_free));
}

// Zeros without end.
Stream zeros() { return Stream(g_unix_input_stream_new(open("/dev/zero", O_RDONLY), TRUE)); }

// What the bridge reads a stream of the engine through.
gtk::StreamBody body_of(Stream stream) { return gtk::StreamBody(std::move(stream)); }

TEST(CallBody, AWholeBodyIsReadToItsEnd) {
  const std::string sent(100000, 'a');
  std::string body;
  auto source = body_of(memory_stream(sent));
  const auto read = read_call_body(source, body, max_call_body);
  ASSERT_TRUE(read) << read.error();
  EXPECT_TRUE(*read);
  EXPECT_EQ(body, sent);
}

TEST(CallBody, ReadingStopsOnceTheBodyIsOverTheBound) {
  std::string body;
  auto source = body_of(zeros());
  const auto read = read_call_body(source, body, 1024 * 1024);
  ASSERT_TRUE(read) << read.error();
  EXPECT_FALSE(*read);
  EXPECT_GT(body.size(), 1024u * 1024);
  EXPECT_LE(body.size(), 1024u * 1024 + 16 * 1024);
}

// The converter gives what comes before the byte that is not UTF-8, then
// fails: a read error after part of the body, which must not pass for its
// end.
TEST(CallBody, AReadErrorMidWayIsAFailureWithItsText) {
  auto source = memory_stream("{\"value\":\"" + std::string(100000, 'a') + "\xff\"}");
  auto converter = gtk::adopt(g_charset_converter_new("UTF-8", "UTF-8", nullptr));
  auto stream = body_of(
      Stream(g_converter_input_stream_new(source.get(), G_CONVERTER(converter.get()))));
  std::string body;
  const auto read = read_call_body(stream, body, max_call_body);
  EXPECT_FALSE(body.empty()) << "the error came before any of the body";
  ASSERT_FALSE(read) << body.size() << " bytes read as a whole body";
  EXPECT_EQ(read.error(),
            "the call's arguments could not be read: Invalid byte sequence in conversion input");
}

// In a child whose address space ends not far beyond what it holds.
TEST(CallBody, NoMemoryForTheBodyIsAFailureWithThatText) {
#if defined(__SANITIZE_ADDRESS__)
  // ASan's operator new ends the process when it runs out, by design.
  GTEST_SKIP() << "AddressSanitizer does not let operator new throw";
#endif
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t room = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    std::string body;
    auto source = body_of(zeros());
    const auto read = read_call_body(source, body, std::numeric_limits<std::size_t>::max());
    _exit(!read && read.error() == "the call's arguments could not be read: out of memory" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

}  // namespace
}  // namespace tavlora::host::detail
