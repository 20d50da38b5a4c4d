/*
 * Computes, stores and checks the XXH3 128-bit checksum kept beside a reusable file.
 * ChecksumHasher and ChecksumOfBytes produce a ContentChecksum. Line turns it into the one-line
 * text that WriteChecksumFor writes atomically, and ParseLine reads that text back in
 * ChecksumBeside. KeptChecksum looks for the line beside the link-resolved path.
 * VerifyChecksumOfOpenFile compares it first by the size fstat gives, then by rehashing the whole
 * file, and each failure's text says what is wrong.
 */
#include "server/imposer/utils/files/content_checksum.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "base/file_io.hpp"
#include "base/os_error.hpp"
#include "server/imposer/utils/files/atomic_file.hpp"
#include "server/imposer/utils/files/write_target.hpp"

namespace imposer::utils {

namespace {

// Written as the first word of every checksum line and required by ParseLine, so a line naming
// anything else reads as no checksum.
constexpr std::string_view kAlgorithm = "xxh3-128";
// Large enough that reading costs little more than hashing.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

// The digest is put in XXH3's canonical byte order before hex encoding, so the text does not
// depend on the machine's byte order; each of the 16 bytes gives two lower-case digits, high half
// first, making the 32 digits ParseLine requires.
ContentChecksum ChecksumOf(XXH128_hash_t hash, std::uint64_t size) {
  XXH128_canonical_t canonical;
  XXH128_canonicalFromHash(&canonical, hash);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof canonical.digest);
  for (const unsigned char byte : canonical.digest) {
    hex.push_back(kHex[byte >> 4]);
    hex.push_back(kHex[byte & 15]);
  }
  return {.xxh3_128 = std::move(hex), .size = size};
}

std::string Line(const ContentChecksum& checksum) {
  return fmt::format("{} {} {}\n", kAlgorithm, checksum.xxh3_128, checksum.size);
}

// The checksum a line of Line's form gives; none for any other text.
std::optional<ContentChecksum> ParseLine(std::string_view text) {
  // Accepted only as "xxh3-128 ", a 32-character digest, one space, then a decimal size running
  // exactly to the final newline; a file cut short loses that newline and gives no checksum.
  const std::string prefix = std::string(kAlgorithm) + " ";
  if (!text.starts_with(prefix) || !text.ends_with('\n')) return std::nullopt;
  text.remove_prefix(prefix.size());
  text.remove_suffix(1);
  const std::size_t space = text.find(' ');
  if (space != 32) return std::nullopt;
  ContentChecksum checksum{.xxh3_128 = std::string(text.substr(0, space))};
  const std::string_view size = text.substr(space + 1);
  // from_chars must use every remaining character, so a trailing space, a sign or a second line
  // makes the whole line unreadable rather than giving a partial size.
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), checksum.size);
  if (error != std::errc() || end != size.data() + size.size()) return std::nullopt;
  return checksum;
}

// The checksum written beside `path`, none when there is none or it is not whole.
base::Result<std::optional<ContentChecksum>> ChecksumBeside(const std::string& path) {
  // A missing checksum file (ENOENT) is the normal case for files written without one and becomes
  // "none"; any other open or read error is passed on as a failure.
  auto fd = base::OpenFile(ChecksumPath(path), O_RDONLY);
  if (!fd) {
    if (base::HasOsError(fd.error(), ENOENT)) return std::nullopt;
    return base::Fail(fd.error());
  }
  auto text = base::ReadAll(fd->get(), ChecksumPath(path));
  if (!text) return base::Fail(text.error());
  return ParseLine(*text);
}

// Links at the end of `path` followed, as the writer followed them.
std::string Resolved(const std::string& path) {
  // When the target cannot be resolved, the path is used as given, so the lookup still happens
  // beside it.
  auto target = ResolveWriteTarget(path);
  return target ? target->path : path;
}

}  // namespace

// Owns the XXH3 streaming state, freed through XXH3_freeState, and the running count of bytes fed,
// which Finish reports as the size.
struct ChecksumHasher::State {
  struct Free {
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
  };
  std::unique_ptr<XXH3_state_t, Free> xxh3{XXH3_createState()};
  std::uint64_t size = 0;
};

ChecksumHasher::ChecksumHasher() : state_(std::make_unique<State>()) {
  // Creating and starting the state fail only where memory is not to be had.
  if (!state_->xxh3 || XXH3_128bits_reset(state_->xxh3.get()) != XXH_OK) throw std::bad_alloc();
}
// A defaulted move leaves the moved-from hasher with a null state, so it must not be updated or
// finished after being moved from.
ChecksumHasher::ChecksumHasher(ChecksumHasher&&) noexcept = default;
ChecksumHasher& ChecksumHasher::operator=(ChecksumHasher&&) noexcept = default;
ChecksumHasher::~ChecksumHasher() = default;

void ChecksumHasher::Update(std::string_view piece) {
  (void)XXH3_128bits_update(state_->xxh3.get(), piece.data(), piece.size());
  state_->size += piece.size();
}

// Taking the digest does not end the stream, so further Update calls may follow, and a later
// Finish covers them too.
ContentChecksum ChecksumHasher::Finish() const {
  return ChecksumOf(XXH3_128bits_digest(state_->xxh3.get()), state_->size);
}

ContentChecksum ChecksumOfBytes(std::string_view bytes) {
  return ChecksumOf(XXH3_128bits(bytes.data(), bytes.size()), bytes.size());
}

base::Result<ContentChecksum> ChecksumOfOpenFile(int fd, std::string_view name) {
  ChecksumHasher hasher;
  std::vector<char> buffer(kReadPiece);
  // pread at an explicit offset reads from byte 0 whatever the descriptor's offset, and it leaves
  // that offset unchanged. A read interrupted by a signal is retried at the same offset, and a
  // zero-byte read marks the end.
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), at);
    if (got < 0) {
      if (errno == EINTR) continue;
      return base::Fail(base::OsError(fmt::format("read {}", name)));
    }
    if (got == 0) return hasher.Finish();
    hasher.Update({buffer.data(), static_cast<std::size_t>(got)});
    at += got;
  }
}

std::string ChecksumPath(std::string_view path) {
  // What follows the last "/" (all of a name without one) becomes hidden.
  const std::size_t name = path.rfind('/') + 1;  // 0 without a "/"
  // For "dir/sheets-1.pdf" the name starts at 4, giving "dir/.sheets-1.pdf.xxh128". For
  // "sheets-1.pdf", rfind gives npos, and npos + 1 wraps to 0, giving ".sheets-1.pdf.xxh128".
  return std::string(path.substr(0, name)) + "." + std::string(path.substr(name)) + ".xxh128";
}

base::Result<void> WriteChecksumFor(const std::string& path, const ContentChecksum& checksum) {
  // The line is formatted once and captured by value, so the callback only writes it; kUnsynced
  // keeps the whole-or-nothing replacement without waiting for the disk.
  return WriteAtomically(
      ChecksumPath(path),
      [line = Line(checksum)](int fd, const std::string& temp) {
        return base::WriteAll(fd, line, temp);
      },
      Durability::kUnsynced);
}

base::Result<ContentChecksum> KeptChecksum(const std::string& path) {
  // Resolving first looks beside a link's target, where the writer put the checksum. A missing
  // checksum file and an unreadable line both fail with the same text.
  auto kept = ChecksumBeside(Resolved(path));
  if (!kept) return base::Fail(kept.error());
  if (!*kept) return base::Fail("it has no checksum");
  return std::move(**kept);
}

base::Result<void> VerifyChecksumOfOpenFile(int fd, const std::string& path) {
  auto kept = KeptChecksum(path);
  if (!kept) return base::Fail(kept.error());
  struct stat st {};
  if (::fstat(fd, &st) != 0) return base::Fail(base::OsError("stat " + path));
  // A file cut short or grown is told by its size alone, without reading it.
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size != kept->size)
    return base::Fail(fmt::format("it has {} bytes where {} were written", size, kept->size));
  // Only a file of the recorded size is hashed, so this catches changes that keep the length, such
  // as zeroed or flipped bytes.
  auto now = ChecksumOfOpenFile(fd, path);
  if (!now) return base::Fail(now.error());
  // The comparison covers both the digest and the size.
  if (*now != *kept) return base::Fail("its bytes do not match the checksum written with it");
  return {};
}

base::Result<void> VerifyChecksum(const std::string& path) {
  // The open's failure is returned as it is, before any kept checksum is read.
  auto fd = base::OpenRegularFile(path);
  if (!fd) return base::Fail(fd.error());
  return VerifyChecksumOfOpenFile(fd->get(), path);
}

}  // namespace imposer::utils
