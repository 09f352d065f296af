// The target file of a download: the 1024-byte reads reach the file in
// large pieces and unchanged, and a failure on the way is never lost.

#include "download/target_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/fake_platform.h"

namespace ks {
namespace {

constexpr std::size_t kBlock = 1024;
constexpr std::size_t kPiece = 256 * 1024;

// Records the size of every write; the write number `shortWrite` (if set)
// stores only half of what it is given.
class RecordingFileSystem : public test::FakeFileSystem {
 public:
  std::int32_t writeHandle(std::int32_t handle, const void* buffer, std::uint32_t count) override {
    writes.push_back(count);
    if (writes.size() == shortWrite) count /= 2;
    return FakeFileSystem::writeHandle(handle, buffer, count);
  }
  std::vector<std::uint32_t> writes;
  std::size_t shortWrite = 0;
};

class TargetFileTest : public ::testing::Test {
 protected:
  void SetUp() override { files.folders.insert("/dl"); }

  // A body whose every byte depends on its position, so a lost, repeated or
  // moved block shows.
  static std::string body(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<char>((i * 7 + i / kBlock) & 0xff);
    return bytes;
  }

  // Writes data in 1024-byte blocks (the last one shorter); false at the
  // first block that fails.
  static bool writeInBlocks(TargetFile& file, const std::string& data) {
    for (std::size_t at = 0; at < data.size(); at += kBlock) {
      if (!file.write(data.data() + at, std::min(kBlock, data.size() - at))) return false;
    }
    return true;
  }

  RecordingFileSystem files;
  const std::string path = "/dl/a.cab";
  const std::string url = "http://example.test/a.cab";
};

TEST_F(TargetFileTest, BlocksReachTheFileUnchangedInLargePieces) {
  const std::string data = body(2 * kPiece + 5000);
  TargetFile file(files);
  ASSERT_TRUE(file.create(path, url));
  files.writes.clear();  // the source record
  ASSERT_TRUE(writeInBlocks(file, data));
  EXPECT_EQ(files.writes, (std::vector<std::uint32_t>{kPiece, kPiece}));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(files.writes.back(), 5000u);
  EXPECT_EQ(files.files[path], data);
  EXPECT_EQ(files.files.count(path + ".part"), 0u);
  EXPECT_EQ(files.files.count(path + ".part.source"), 0u);
  EXPECT_TRUE(files.openFiles.empty());
}

TEST_F(TargetFileTest, AFileThatBrokeOffIsContinuedOnlyFromItsOwnUrl) {
  const std::string data = body(3 * kPiece + 77);
  const std::string withPassword = "http://user:secret@example.test/a.cab";
  {
    TargetFile first(files);
    ASSERT_TRUE(first.create(path, withPassword));
    ASSERT_TRUE(writeInBlocks(first, data.substr(0, kPiece + 500)));
    first.keep();
  }
  EXPECT_EQ(files.files[path + ".part.source"].find("secret"), std::string::npos);
  EXPECT_EQ(resumableBytes(files, path, "http://example.test/b.cab"), 0u);
  EXPECT_EQ(resumableBytes(files, "/dl/b.cab", withPassword), 0u);
  ASSERT_EQ(resumableBytes(files, path, withPassword), kPiece + 500);

  TargetFile wrongOffset(files);
  EXPECT_FALSE(wrongOffset.append(path, kPiece));  // a gap or an overlap
  EXPECT_EQ(files.files.count(path + ".part"), 0u);
  EXPECT_EQ(resumableBytes(files, path, withPassword), 0u);

  {
    TargetFile first(files);
    ASSERT_TRUE(first.create(path, withPassword));
    ASSERT_TRUE(writeInBlocks(first, data.substr(0, kPiece + 500)));
    first.keep();
  }
  TargetFile second(files);
  ASSERT_TRUE(second.append(path, kPiece + 500));
  ASSERT_TRUE(writeInBlocks(second, data.substr(kPiece + 500)));
  ASSERT_TRUE(second.commit());
  EXPECT_EQ(files.files[path], data);
  EXPECT_EQ(files.files.count(path + ".part"), 0u);
  EXPECT_EQ(files.files.count(path + ".part.source"), 0u);
}

TEST_F(TargetFileTest, AnExistingFileIsReplacedOnlyByACommitAndAReadOnlyOneNever) {
  files.files[path] = "an older, longer package";
  {
    TargetFile abandoned(files);
    ASSERT_TRUE(abandoned.create(path, url));
    ASSERT_TRUE(abandoned.write("half", 4));
  }
  EXPECT_EQ(files.files[path], "an older, longer package");
  TargetFile file(files);
  ASSERT_TRUE(file.create(path, url));
  ASSERT_TRUE(file.write("new", 3));
  ASSERT_TRUE(file.commit());
  EXPECT_EQ(files.files[path], "new");

  files.fileAttributes[path] = FileSystem::kAttributeReadOnly;
  TargetFile locked(files);
  ASSERT_TRUE(locked.create(path, url));
  ASSERT_TRUE(locked.write("x", 1));
  EXPECT_FALSE(locked.commit());
  EXPECT_EQ(files.files[path], "new");
  EXPECT_EQ(files.files.count(path + ".part"), 0u);
}

TEST_F(TargetFileTest, AShortWriteFailsThisAndEveryLaterWriteAndTheClose) {
  files.shortWrite = 2;  // the first write is the source record
  TargetFile file(files);
  ASSERT_TRUE(file.create(path, url));
  EXPECT_FALSE(writeInBlocks(file, body(kPiece + kBlock)));
  EXPECT_FALSE(file.write("more", 4));
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(files.writes.size(), 2u) << "nothing is written after a failure";
  EXPECT_TRUE(files.openFiles.empty());
  EXPECT_EQ(files.files.count(path), 0u);
  EXPECT_EQ(files.files.count(path + ".part"), 0u);
}

}  // namespace
}  // namespace ks
