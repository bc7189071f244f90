/*
 * Tests read_whole_file and replace_whole_file in a fresh folder for each test. The fixture makes
 * a randomly named folder under the temp directory when a test starts and removes it when the test
 * ends. It covers the size limit, refusing FIFOs and links to devices, the error kinds and
 * messages, the file mode after a replace, and that a replace, whether it works or fails, leaves
 * no extra entries behind.
 */
#include "support/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace tavlora {
namespace {

namespace fs = std::filesystem;

class WholeFile : public ::testing::Test {
 protected:
  WholeFile() {
    std::random_device random;
    // A random suffix keeps separate runs from sharing one folder.
    dir_ = fs::temp_directory_path() / ("tavlora-file-" + std::to_string(random()));
    fs::create_directories(dir_);
  }
  ~WholeFile() override { fs::remove_all(dir_); }
  fs::path at(const char* name) const { return dir_ / name; }
  static void put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::size_t entries() const {
    // Counts only the folder's top-level entries, which is enough to show that no temporary file
    // was left.
    return std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
  }
  fs::path dir_;
};

TEST_F(WholeFile, ReadsRegularFilesWithinTheLimit) {
  const std::string big(200'000, 'x');
  put(at("big"), big);
  put(at("empty"), "");
  EXPECT_EQ(*read_whole_file(at("big")), big);
  EXPECT_EQ(*read_whole_file(at("empty")), "");
  // A limit equal to the file's size still reads, so the limit is inclusive; one byte less gives
  // too_large.
  EXPECT_EQ(*read_whole_file(at("big"), big.size()), big);
  auto over = read_whole_file(at("big"), big.size() - 1);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind, FileFailure::too_large);
}

TEST_F(WholeFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
  // Opening a FIFO with no writer, or reading /dev/zero through a link, would wait forever, so
  // both must be refused as not_regular.
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", at("zero"));
  for (const char* name : {"fifo", "zero"}) {
    auto read = read_whole_file(at(name));
    ASSERT_FALSE(read) << name;
    EXPECT_EQ(read.error().kind, FileFailure::not_regular) << name;
    EXPECT_EQ(read.error().text, "cannot read " + at(name).string() + ": not a regular file");
  }
  auto folder = read_whole_file(dir_);
  ASSERT_FALSE(folder);
  // A folder must fail, but the exact kind is not pinned, only that it is not missing.
  EXPECT_NE(folder.error().kind, FileFailure::missing);
  auto missing = read_whole_file(at("none"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, FileFailure::missing);
  // reason() gives the system's message alone, without the "cannot read" prefix.
  EXPECT_EQ(missing.error().reason(), "No such file or directory");
}

TEST_F(WholeFile, ReplaceLeavesOnlyTheNewFileWithTheAskedMode) {
  ASSERT_TRUE(replace_whole_file(at("state"), "first", 0600));
  EXPECT_EQ(*read_whole_file(at("state")), "first");
  EXPECT_EQ(fs::status(at("state")).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // Without a mode a replaced file keeps its own.
  fs::permissions(at("state"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No mode is passed, so the group_read bit set above must survive.
  ASSERT_TRUE(replace_whole_file(at("state"), "second"));
  EXPECT_EQ(*read_whole_file(at("state")), "second");
  EXPECT_EQ(fs::status(at("state")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(WholeFile, ReplaceTakesThePlaceOfAFifoOrALink) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", at("zero"));
  for (const char* name : {"fifo", "zero"}) {
    ASSERT_TRUE(replace_whole_file(at(name), "text")) << name;
    // symlink_status looks at the entry itself, so this shows the link or FIFO was replaced rather
    // than followed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at(name)))) << name;
    EXPECT_EQ(*read_whole_file(at(name)), "text");
  }
}

TEST_F(WholeFile, AFailedReplaceSaysWhyAndKeepsTheOldFile) {
  put(at("kept"), "old");
  fs::create_directory(at("folder"));
  // A folder in the way makes the replace fail with write_failed.
  auto into_folder = replace_whole_file(at("folder"), "new");
  ASSERT_FALSE(into_folder);
  EXPECT_EQ(into_folder.error().kind, FileFailure::write_failed);
  EXPECT_TRUE(into_folder.error().text.starts_with("cannot replace " + at("folder").string() + ": "));
  // The parent folder does not exist.
  auto nowhere = replace_whole_file(at("none") / "file", "new");
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error().reason(), "No such file or directory");
  EXPECT_EQ(*read_whole_file(at("kept")), "old");
  // Only "kept" and "folder" remain.
  EXPECT_EQ(entries(), 2u);  // no temporary left behind
}

}  // namespace
}  // namespace tavlora
