/*
 * Reads the children, processor time and state of processes from their /proc/<pid>/stat lines,
 * which StatFields splits into fields. The polling functions retry every 10 ms until their
 * deadline.
 */
#include "testing/http/worker_processes.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace imposer::imposer_test {
namespace {

// The fields of /proc/<pid>/stat after the command name, which ends at the
// last ')': the first is the state, the 3rd field of the line. Empty once
// the process is gone.
std::vector<std::string> StatFields(pid_t pid) {
  std::ifstream stat(fmt::format("/proc/{}/stat", pid));
  std::string text;
  if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) return {};
  // The command name may hold spaces and ')', so fields start two bytes after the last ')'. For
  // example, "12 (a b) S 1 ..." gives "S", "1", and so on.
  std::istringstream stream(text.substr(text.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string field; stream >> field;) fields.push_back(field);
  return fields;
}

// Field `n` of the stat line, counted as proc(5) counts them.
constexpr std::size_t Field(int n) { return static_cast<std::size_t>(n - 3); }

}  // namespace

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::vector<std::string> fields = StatFields(std::stoi(name));
    // Field(4) is index 1, the parent pid.
    if (fields.size() > Field(4) && std::stoi(fields[Field(4)]) == parent)
      children.push_back(std::stoi(name));
  }
  return children;
}

long CpuTicks(pid_t pid) {
  const std::vector<std::string> fields = StatFields(pid);
  if (fields.size() <= Field(15)) return -1;
  // Fields 14 and 15, user and system time, at indexes 11 and 12.
  return std::stol(fields[Field(14)]) + std::stol(fields[Field(15)]);
}

pid_t BusyChild(pid_t parent, std::chrono::seconds within) {
  std::map<pid_t, long> before;
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    for (pid_t child : ChildrenOf(parent)) {
      const long ticks = CpuTicks(child);
      auto [seen, added] = before.try_emplace(child, ticks);
      // The first reading of a child is its baseline; it counts as busy once a later reading is 10
      // ticks above it.
      if (!added && ticks - seen->second >= 10) return child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

bool Ends(pid_t pid, std::chrono::seconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    const std::vector<std::string> fields = StatFields(pid);
    // No stat line means the process is gone; state Z or X means it has ended.
    if (fields.empty() || fields[0] == "Z" || fields[0] == "X") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace imposer::imposer_test
