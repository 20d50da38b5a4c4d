#pragma once
// The checksum kept beside every file the service may use again: the pages,
// imposed and sheets files of an imposition and the numbered PDFs. A file
// found later is used again only when its bytes still give the checksum
// written with it, so damage anywhere in it (cut short, zeroed, a few bytes
// changed by a faulty disk or share) makes it again rather than reaching a
// client or the next stage.
//
// The checksum is XXH3's 128-bit hash of the whole content and the content's
// size, kept in a small file beside it, ".<name>.xxh128", one line
// "xxh3-128 <32 hex digits> <size>". The atomic writer writes that file just
// before it renames the file itself into place: after a crash in between,
// the checksum describes bytes that are not there, and the file is made
// again, never trusted.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.hpp"

namespace imposer::utils {

struct ContentChecksum {
  std::string xxh3_128;  // 32 lower-case hex digits
  std::uint64_t size = 0;
  friend bool operator==(const ContentChecksum&, const ContentChecksum&) = default;
};

// The checksum of bytes given piece by piece.
class ChecksumHasher {
 public:
  ChecksumHasher();
  ChecksumHasher(ChecksumHasher&&) noexcept;
  ChecksumHasher& operator=(ChecksumHasher&&) noexcept;
  ~ChecksumHasher();
  void Update(std::string_view piece);
  ContentChecksum Finish() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The checksum of every byte of the open file `fd` (read from its start,
// whatever its offset); `name` names it in messages.
base::Result<ContentChecksum> ChecksumOfOpenFile(int fd, std::string_view name);

// The checksum of `bytes`.
ContentChecksum ChecksumOfBytes(std::string_view bytes);

// Where the checksum of the file `path` is kept.
std::string ChecksumPath(std::string_view path);

// The checksum kept beside `path`, written so that a reader sees it whole or
// not at all. Not synced: a checksum lost in a crash only makes its file
// again.
base::Result<void> WriteChecksumFor(const std::string& path, const ContentChecksum& checksum);

// The checksum written beside `path` (links at its end followed, as the
// writer followed them); fails with "it has no checksum" when there is none
// or it is not whole.
base::Result<ContentChecksum> KeptChecksum(const std::string& path);

// Whether the file at `path` still has the checksum written with it. Fails
// with what is wrong: "it has no checksum", "it has 10 bytes where 2249 were
// written", "its bytes do not match the checksum written with it", or the
// system's text of what could not be read.
base::Result<void> VerifyChecksum(const std::string& path);
// VerifyChecksum of the open file `fd`, the one at `path`.
base::Result<void> VerifyChecksumOfOpenFile(int fd, const std::string& path);

}  // namespace imposer::utils
