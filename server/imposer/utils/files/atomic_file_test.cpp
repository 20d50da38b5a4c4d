/*
 * Exercises WriteAtomically and AtomicFile on real files in temporary directories. The tests cover
 * the modes of new and replaced files under different umasks, the refusal of anything that is not
 * a regular file, links that are followed and kept, long names, the removal of abandoned temporary
 * files, and two writers of one target. The helpers NamesOpenFile and TempPrefix are tested on
 * their own. Write splits each write in two so that a hook can look at the temporary file while it
 * is open and half full.
 */
#include "server/imposer/utils/files/atomic_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "server/imposer/utils/files/temp_files.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::utils {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;

// Writes `bytes` as the new content of `target`; `during` runs while the
// temporary file is open and half written.
base::Result<void> Write(const std::string& target, const std::string& bytes,
                         const std::function<void(int fd, const std::string& temp)>& during = {}) {
  // The hook runs between the two halves. For "new bytes" (9 bytes) that means after 4 bytes and
  // before the other 5, while temp still names the open file.
  return WriteAtomically(target, [&](int fd, const std::string& temp) -> base::Result<void> {
    if (::write(fd, bytes.data(), bytes.size() / 2) < 0) return base::Fail("write");
    if (during) during(fd, temp);
    const std::string rest = bytes.substr(bytes.size() / 2);
    if (::write(fd, rest.data(), rest.size()) < 0) return base::Fail("write");
    return {};
  });
}

// Uses EXPECT so that a missing path records a failure and returns the zeroed mode, instead of
// ending the test.
mode_t ModeOf(const std::string& path, bool follow = true) {
  struct stat st {};
  EXPECT_EQ(follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// The kind of what is at `path` itself (not following a link), 0 when nothing is.
mode_t TypeAt(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A new file gets 0666 less the umask: 022 gives 0644, 077 gives 0600. A replaced file keeps its
// own mode even under 077. The set-user-ID case pins that the special bits are dropped, so 04755
// becomes 0755.
TEST(AtomicFile, NewFilesHonourTheUmaskAndReplacedOnesKeepTheirMode) {
  struct Case {
    const char* name;
    mode_t umask;
    int existing;  // -1: no file yet
    mode_t want;
  };
  const Case cases[] = {
      {"new under 022", 022, -1, 0644},
      {"new under 077", 077, -1, 0600},
      {"new under 0", 0, -1, 0666},
      {"0600 replaced under 0", 0, 0600, 0600},
      {"0644 replaced under 077", 077, 0644, 0644},
      {"0755 replaced", 022, 0755, 0755},
      {"0444 replaced", 022, 0444, 0444},
      {"set-user-ID not carried over", 022, 04755, 0755},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string target = dir / "out.pdf";
    if (c.existing >= 0) {
      dir.Write("out.pdf", "old");
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existing)), 0);
    }
    // The umask applies to the whole process, so it is set just around the write and restored
    // straight after.
    const mode_t old_mask = ::umask(c.umask);
    mode_t while_written = 0;
    auto written = Write(target, "new bytes",
                         [&](int, const std::string& temp) { while_written = ModeOf(temp); });
    ::umask(old_mask);
    ASSERT_TRUE(written) << c.name << ": " << written.error().text();
    // Whatever the umask or the mode it will end with, the half-written file is 0600.
    EXPECT_EQ(while_written & 07777, 0600u) << c.name << ": the owner's alone until complete";
    EXPECT_EQ(ModeOf(target) & 07777, c.want) << c.name;
    EXPECT_EQ(ReadFileBytes(target), "new bytes") << c.name;
  }
}

TEST(AtomicFile, WhatIsNotARegularFileIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::function<int(const TempDir& dir, const std::string& at)> make;  // 0 or errno
    std::string path;   // below the directory, "" for "out.pdf"
    std::string error;  // after "create <path>: "
  };
  // Turns a setup result into 0 or the errno of that moment, before any later call can overwrite
  // errno.
  const auto made = [](bool ok) { return ok ? 0 : errno; };
  const Case cases[] = {
      {"fifo",
       [&](const TempDir&, const std::string& at) { return made(::mkfifo(at.c_str(), 0600) == 0); },
       "", "not a regular file"},
      {"directory",
       [&](const TempDir&, const std::string& at) { return made(::mkdir(at.c_str(), 0700) == 0); },
       "", "not a regular file"},
      {"character device",
       [&](const TempDir&, const std::string& at) {
         return made(::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0);
       },
       "", "not a regular file"},
      {"link to a directory",
       [&](const TempDir& dir, const std::string& at) {
         return made(::symlink(dir.path().c_str(), at.c_str()) == 0);
       },
       "", "not a regular file"},
      {"loop of links",
       [&](const TempDir& dir, const std::string& at) {
         // The two links name each other, so resolving out.pdf never ends.
         return made(::symlink("other.pdf", at.c_str()) == 0 &&
                     ::symlink("out.pdf", (dir / "other.pdf").c_str()) == 0);
       },
       "", "too many levels of symbolic links"},
      {"below a file",
       [&](const TempDir&, const std::string& at) {
         // A regular file sits at out.pdf, so the path out.pdf/x.pdf tries to pass through a file.
         return made(::close(::creat(at.c_str(), 0600)) == 0);
       },
       "out.pdf/x.pdf", "not a directory"},
      {"name ending in a slash", [](const TempDir&, const std::string&) { return 0; }, "missing/",
       "is a directory"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string at = dir / "out.pdf";
    // A setup may fail only for lack of privilege, and then the case is skipped.
    if (const int err = c.make(dir, at); err != 0) {
      EXPECT_EQ(err, EPERM) << c.name;  // only a device node needs root
      continue;
    }
    const std::string target = c.path.empty() ? at : dir / c.path;
    // The listing and the type at out.pdf are taken before the write, so the checks below can show
    // that the refusal left both as they were.
    const std::vector<std::string> before = dir.Entries();
    const mode_t type = TypeAt(at);
    bool written = false;
    auto result = WriteAtomically(target, [&](int, const std::string&) -> base::Result<void> {
      written = true;
      return {};
    });
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().text(), "create " + target + ": " + c.error) << c.name;
    // The writer callback must never run: the refusal comes before any byte is written.
    EXPECT_FALSE(written) << c.name;
    EXPECT_EQ(dir.Entries(), before) << c.name;
    EXPECT_EQ(TypeAt(at), type) << c.name;
  }
}

TEST(AtomicFile, LinksAreFollowedAndKept) {
  struct Case {
    const char* name;
    // Links made in order below the directory: where, what they name ("@"
    // stands for the directory's absolute path).
    std::vector<std::pair<std::string, std::string>> links;
    std::string file;  // where the bytes land
  };
  // In the linked-directory case, real/sub points to real itself. Resolving real/sub/.. therefore
  // reaches the top directory, so the bytes land in file.pdf there and not in real/file.pdf.
  const Case cases[] = {
      {"relative", {{"out.pdf", "real/file.pdf"}}, "real/file.pdf"},
      {"absolute", {{"out.pdf", "@/real/file.pdf"}}, "real/file.pdf"},
      {"relative from a linked directory",
       {{"real/sub", "."}, {"out.pdf", "real/sub/../file.pdf"}},
       "file.pdf"},
      {"chain", {{"out.pdf", "hop.pdf"}, {"hop.pdf", "real/file.pdf"}}, "real/file.pdf"},
      {"to a file not made yet", {{"out.pdf", "real/new.pdf"}}, "real/new.pdf"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir / "real");
    dir.Write("real/file.pdf", "old");
    dir.Write("file.pdf", "old");
    // 0604 differs from 0644, the mode a new file gets under umask 022, so a kept mode can be told
    // from a new one.
    ASSERT_EQ(::chmod((dir / "real/file.pdf").c_str(), 0604), 0);
    ASSERT_EQ(::chmod((dir / "file.pdf").c_str(), 0604), 0);
    std::vector<std::pair<std::string, std::string>> links;
    for (auto [link, target] : c.links) {
      // "@" becomes the directory's absolute path.
      if (target.starts_with('@')) target = dir.path() + target.substr(1);
      ASSERT_EQ(::symlink(target.c_str(), (dir / link).c_str()), 0) << c.name;
      links.emplace_back(link, target);
    }
    const std::vector<std::string> top = dir.Entries();
    const std::vector<std::string> real = TempDir::EntriesOf(dir / "real");
    const mode_t old_mask = ::umask(022);
    auto written = Write(dir / "out.pdf", "new bytes");
    ::umask(old_mask);
    ASSERT_TRUE(written) << c.name << ": " << written.error().text();
    EXPECT_EQ(ReadFileBytes(dir / c.file), "new bytes") << c.name;
    EXPECT_EQ(TypeAt(dir / c.file), S_IFREG) << c.name;
    // Only the file that did not exist yet takes the umask's 0644; every replaced file keeps 0604.
    EXPECT_EQ(ModeOf(dir / c.file) & 07777, c.file.ends_with("new.pdf") ? 0644u : 0604u) << c.name;
    for (const auto& [link, target] : links)
      EXPECT_EQ(fs::read_symlink(dir / link), target) << c.name;
    // The top level is unchanged: the links are still there and no temporary name is left behind.
    EXPECT_EQ(dir.Entries(), top) << c.name;
    // The only entry a write may add under real is the file it creates there.
    if (c.file == "real/new.pdf")
      EXPECT_EQ(TempDir::EntriesOf(dir / "real").size(), real.size() + 1) << c.name;
    else
      EXPECT_EQ(TempDir::EntriesOf(dir / "real"), real) << c.name;
  }
}

TEST(AtomicFile, NamesUpToTheLongestAreWrittenWithShortenedTemporaryNames) {
  // Name lengths around the point where TempPrefix starts shortening names, up to 255 bytes.
  for (const std::size_t length : {243u, 244u, 254u, 255u}) {
    TempDir dir;
    // The name is length bytes long: length - 4 letters plus ".pdf".
    const std::string name = std::string(length - 4, 'n') + ".pdf";
    const std::string target = dir / name;
    dir.Write(name, "old");
    std::string temp_name;
    ASSERT_TRUE(Write(target, "new", [&](int, const std::string& temp) {
      temp_name = fs::path(temp).filename();
    })) << length;
    EXPECT_LE(temp_name.size(), 255u) << length;
    EXPECT_TRUE(IsTempName(temp_name, TempPrefix(name))) << temp_name;
    EXPECT_EQ(ReadFileBytes(target), "new") << length;
    // Afterwards the directory holds only the target, with no temporary name and no name for the
    // replaced file.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{name}) << length;
  }
}

// Temporary files of "out.pdf" as a killed writer, a live one, or another
// target's writer would leave them, and which of them the next write removes.
TEST(AtomicFile, AbandonedTemporaryFilesOfTheTargetAreRemovedByItsNextWrite) {
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    bool old = false;   // last modified an hour ago
    bool held = false;  // locked by a live writer
    bool removed;
  };
  // Whether a file is removed depends on the lock, not on its age: an hour-old file that is held
  // stays. Names that do not match the target's prefix and a 10-character suffix of letters and
  // digits stay as well.
  const Case cases[] = {
      {"partly written, writer gone", ".out.pdf-a1B2c3D4e5", "%PDF-1.7 part", false, false, true},
      {"empty, writer gone", ".out.pdf-Zz09Zz09Zz", "", false, false, true},
      {"partly written, writer alive", ".out.pdf-LiveLive00", "%PDF-1.7 part", true, true, false},
      // Its writer, once it holds the lock, finds the name gone and starts again.
      {"empty and fresh: perhaps not locked yet", ".out.pdf-Fresh00000", "", false, false, true},
      {"empty, writer alive", ".out.pdf-LiveEmpty0", "", false, true, false},
      {"another target's", ".other.pdf-a1B2c3D4e5", "%PDF", true, false, false},
      {"a longer target's", ".out.pdf.bak-a1B2c3D4e5", "%PDF", true, false, false},
      {"suffix too short", ".out.pdf-a1B2c3D4e", "%PDF", true, false, false},
      {"suffix of other characters", ".out.pdf-a1B2c3D4e.", "%PDF", true, false, false},
  };
  TempDir dir;
  // The descriptors stay open until the end of the test, so their locks are held all through the
  // Write below.
  std::vector<base::UniqueFd> locks;
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.file, c.bytes);
    if (c.old) {
      // The access and modification times are both set an hour back.
      const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    if (c.held) {
      // flock takes an exclusive lock even on a descriptor opened read-only.
      locks.emplace_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back().get(), LOCK_EX), 0);
    }
  }
  ASSERT_TRUE(Write(dir / "out.pdf", "new"));
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.file), !c.removed) << c.name;
  EXPECT_EQ(ReadFileBytes(dir / "out.pdf"), "new");
}

// A long name's temporary files share a shortened prefix; they are still found.
TEST(AtomicFile, AbandonedTemporaryFilesOfALongNameAreRemoved) {
  // 251 letters plus ".pdf" make a 255-byte name, so its prefix is shortened. A stale file made of
  // that prefix and a 10-character suffix must still be recognised.
  TempDir dir;
  const std::string name = std::string(251, 'n') + ".pdf";
  const std::string stale = TempPrefix(name) + "a1B2c3D4e5";
  dir.Write(stale, "%PDF-1.7 part");
  ASSERT_TRUE(Write(dir / name, "new"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});
}

// Two writers of one target at once, here nested in one thread: the second
// leaves the first's file alone, and each replaces the target whole.
TEST(AtomicFile, AWriterOfTheSameTargetLeavesALiveWritersFileAlone) {
  // The second write runs inside the first one's hook, while the first temporary file is open and
  // locked.
  TempDir dir;
  const std::string target = dir.Write("out.pdf", "old");
  std::string first_temp;
  auto first = Write(target, "first writer", [&](int, const std::string& temp) {
    first_temp = temp;
    ASSERT_TRUE(Write(target, "second writer"));
    // The second writer's clean-up must take the locked file for live, not abandoned.
    EXPECT_TRUE(fs::exists(temp)) << "the second writer removed the first one's file";
    EXPECT_EQ(ReadFileBytes(target), "second writer");
  });
  ASSERT_TRUE(first) << first.error().text();
  // The first writer commits last, so its bytes are the ones left in the target.
  EXPECT_EQ(ReadFileBytes(target), "first writer");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.pdf"});
}

// What a writer checks once it holds its lock: a clean-up may have removed
// its file, or another file may have taken the name since.
TEST(NamesOpenFile, OnlyWhileThePathLeadsToTheOpenFile) {
  // NamesOpenFile is true only while the path leads to the very file the descriptor has open. It
  // is false once that file is unlinked, and false when a new file takes the same name.
  TempDir dir;
  const std::string path = dir.Write(".out.pdf-a1B2c3D4e5", "");
  const base::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(file);
  EXPECT_TRUE(NamesOpenFile(path, file.get()));
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_FALSE(NamesOpenFile(path, file.get())) << "removed";
  dir.Write(".out.pdf-a1B2c3D4e5", "");
  EXPECT_FALSE(NamesOpenFile(path, file.get())) << "another file under the name";
}

TEST(TempPrefix, ShortensLongNamesBetweenCharacters) {
  struct Case {
    std::string name;
    std::size_t kept;  // bytes of the name in the prefix
  };
  // "é" is two bytes in UTF-8, so 130 copies make 260 bytes.
  std::string accented;
  for (int i = 0; i < 130; ++i) accented += "\xC3\xA9";  // 260 bytes of "é"
  // At most 243 bytes of a name are kept. The accented name keeps 242, because cutting at 243
  // would split a two-byte character.
  const Case cases[] = {
      {"out.pdf", 7},
      {std::string(243, 'a'), 243},
      {std::string(244, 'a'), 243},
      {std::string(255, 'a'), 243},
      {accented, 242},
  };
  for (const Case& c : cases) {
    const std::string prefix = TempPrefix(c.name);
    // A prefix is a dot, the kept bytes of the name and a dash.
    EXPECT_EQ(prefix, "." + c.name.substr(0, c.kept) + "-") << c.name.size();
    EXPECT_LE(NewTempName(prefix).size(), 255u);
    EXPECT_TRUE(IsTempName(NewTempName(prefix), prefix));
  }
  // Two names drawn from the same prefix differ, so writers of one target do not collide at once.
  EXPECT_NE(NewTempName(".x-"), NewTempName(".x-"));
}

}  // namespace
}  // namespace imposer::utils
