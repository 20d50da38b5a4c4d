#include "server/imposer/utils/files/temp_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/file_io.hpp"
#include "testing/base/temp_dir.hpp"

namespace imposer::utils {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A child process that holds an exclusive flock on `path` until it is
// killed, as a live writer of another instance does.
class LockingProcess {
 public:
  explicit LockingProcess(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      const char locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &locked, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char locked = 'n';
    holds_ = ::read(ready[0], &locked, 1) == 1 && locked == 'y';
    ::close(ready[0]);
  }
  ~LockingProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LockingProcess(const LockingProcess&) = delete;
  LockingProcess& operator=(const LockingProcess&) = delete;

  bool holds() const { return holds_; }

 private:
  pid_t pid_ = -1;
  bool holds_ = false;
};

TEST(IsAnyTempName, TellsTemporaryNamesOfAnyTarget) {
  struct Case {
    const char* entry;
    bool temp;
  };
  const Case cases[] = {
      {".sheets-0123abcd.pdf-a1B2c3D4e5", true},
      {".x-a1B2c3D4e5", true},
      {".a-b-a1B2c3D4e5", true},
      {"sheets-0123abcd.pdf", false},
      {".-a1B2c3D4e5", false},    // no name
      {"x-a1B2c3D4e5", false},    // no leading dot
      {".x-a1B2c3D4e", false},    // suffix too short
      {".x-a1B2c3D4e56", false},  // suffix too long: the dash is elsewhere
      {".x-a1B2c3D4e.", false},   // a character the suffix never holds
      {".x_a1B2c3D4e5", false},   // no dash before the suffix
      {".hidden", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAnyTempName(c.entry), c.temp) << c.entry;
  EXPECT_TRUE(IsAnyTempName(NewTempName(TempPrefix("imposed-0123.pdf"))));
  EXPECT_TRUE(IsAnyTempName(NewTempName(TempPrefix(std::string(300, 'n')))));
}

// A job's folder as killed writers, live writers of this and of another
// process, and finished files leave it; a clean-up of the whole folder
// removes exactly the temporary files nobody holds.
TEST(RemoveAllAbandonedTemps, RemovesEveryTargetsUnlockedTemporaryFilesAlone) {
  enum class Holder { kNone, kThisProcess, kOtherProcess };
  struct Case {
    const char* name;
    std::string file;
    Holder holder;
    bool removed;
  };
  const Case cases[] = {
      {"sheets, writer killed", ".sheets-0a1b.pdf-a1B2c3D4e5", Holder::kNone, true},
      {"pages, writer killed", ".pages-0a1b.pdf-Zz09Zz09Zz", Holder::kNone, true},
      {"long name, writer killed", TempPrefix(std::string(251, 'n') + ".pdf") + "a1B2c3D4e5",
       Holder::kNone, true},
      {"imposed, writer alive here", ".imposed-0a1b.pdf-LiveLive00", Holder::kThisProcess, false},
      {"sheets, writer alive elsewhere", ".sheets-0a1b.pdf-LiveLive01", Holder::kOtherProcess,
       false},
      {"a finished output", "sheets-0a1b.pdf", Holder::kNone, false},
      {"another hidden file", ".keep", Holder::kNone, false},
      {"suffix too short", ".sheets-0a1b.pdf-a1B2c3D4e", Holder::kNone, false},
  };
  TempDir dir;
  std::vector<base::UniqueFd> locks;
  std::vector<std::unique_ptr<LockingProcess>> others;
  for (const Case& c : cases) {
    const std::string path = dir.Write(c.file, "%PDF-1.7 part");
    if (c.holder == Holder::kThisProcess) {
      // An open file of its own: flock locks belong to it, not to the process.
      locks.emplace_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back().get(), LOCK_EX), 0) << c.name;
    } else if (c.holder == Holder::kOtherProcess) {
      others.push_back(std::make_unique<LockingProcess>(path));
      ASSERT_TRUE(others.back()->holds()) << c.name;
    }
  }
  // A folder of that form is no file to remove.
  ASSERT_TRUE(fs::create_directory(dir / ".dir-a1B2c3D4e5"));

  RemoveAllAbandonedTemps(dir.path());
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.file), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / ".dir-a1B2c3D4e5"));

  // Once its writer is gone, a file is abandoned like any other.
  others.clear();
  locks.clear();
  RemoveAllAbandonedTemps(dir.path());
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{".dir-a1B2c3D4e5", ".keep", ".sheets-0a1b.pdf-a1B2c3D4e",
                                      "sheets-0a1b.pdf"}));
}

}  // namespace
}  // namespace imposer::utils
