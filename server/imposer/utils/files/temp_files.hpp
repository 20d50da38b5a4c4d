#pragma once
// The names of the atomic writer's temporary files, ".<name>-" and ten random
// letters or digits beside the file <name> they will replace, and the removal
// of those a killed writer left behind.
//
// A writer holds an exclusive flock(2) on its temporary file from just after
// creating it until the name is gone (renamed over the target or removed),
// and writes nothing before it holds it. The lock goes with the process, so
// an unlocked file is a killed writer's, or one created an instant ago and
// not locked yet: a cleaner may remove that one, and its writer, finding
// once it holds the lock that the name no longer leads to its file
// (NamesOpenFile), starts again under a new name. Removal so relies on the
// lock alone, never on a file's age, which clocks of different machines
// sharing a folder would disagree about. On NFS, flock is a lock the server
// keeps for every client (docs/cluster.md).
#include <string>
#include <string_view>

namespace imposer::utils {

// What precedes the random suffix: "." + name + "-", the name shortened (never
// inside a UTF-8 sequence) so that the whole temporary name fits in the 255
// bytes a file name may hold. Long names that share their first 243 bytes
// share a prefix; the random suffix still keeps their files apart.
std::string TempPrefix(std::string_view name);

// `prefix` followed by a fresh random suffix.
std::string NewTempName(std::string_view prefix);

// True when `entry` is `prefix` followed by a suffix of the form NewTempName makes.
bool IsTempName(std::string_view entry, std::string_view prefix);

// True when `entry` has the form of some target's temporary name: "." and a
// name, "-" and a suffix of the form NewTempName makes.
bool IsAnyTempName(std::string_view entry);

// Removes from `dir` the temporary files of the target `name` that no writer
// holds (unlocked). Best effort: whatever cannot be examined or removed
// stays, silently.
void RemoveAbandonedTemps(const std::string& dir, std::string_view name);
// The same for the temporary files of every target in `dir`, for a folder
// that holds only files written atomically (a job's outputs): one reading
// of the folder.
void RemoveAllAbandonedTemps(const std::string& dir);

// Whether `path` still leads to the open file `fd`, which has a name.
bool NamesOpenFile(const std::string& path, int fd);

}  // namespace imposer::utils
