/*
 * Walks a trace once in order, remembering for each path the position of its latest write and its
 * latest flush. When a path written earlier is renamed or linked to a target below one of the
 * roots, its own flush is judged at once, while the target's directory is set aside and judged
 * after the walk. Positions are indexes into the trace, so comparing two of them tells which call
 * came first.
 */
#include "tests/reliability/flush_order.h"

#include <map>
#include <utility>

#include "tests/reliability/strace_run.h"

namespace reliability {
namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

bool Below(const std::string& path, const std::vector<std::string>& roots) {
  for (const std::string& root : roots) {
    // The added slash keeps "/tmp/ab/F" from passing as a file below "/tmp/a".
    if (path.starts_with(root + "/")) return true;
  }
  return false;
}

bool IsPlacement(const std::string& syscall) {
  return syscall.starts_with("rename") || syscall == "linkat";
}

}  // namespace

std::vector<std::string> FlushOrderProblems(
    const std::string& log, const std::vector<std::string>& roots,
    int* placed) {
  std::vector<std::string> problems;
  const std::vector<TraceEntry> trace = ReadTrace(log);
  std::map<std::string, std::size_t> last_write;
  std::map<std::string, std::size_t> last_flush;
  // Directories that must be flushed after a placement: the directory, the
  // placement's position, the placed name.
  std::vector<std::pair<std::string, std::pair<std::size_t, std::string>>>
      awaited;
  *placed = 0;
  for (std::size_t at = 0; at < trace.size(); ++at) {
    const TraceEntry& entry = trace[at];
    if (entry.syscall == "write" || entry.syscall == "pwrite64") {
      last_write[entry.object] = at;
    } else if (entry.syscall == "fsync" || entry.syscall == "fdatasync") {
      last_flush[entry.object] = at;
    } else if (IsPlacement(entry.syscall) &&
               last_write.contains(entry.object) &&
               Below(entry.target, roots)) {
      ++*placed;
      // Judged here because last_flush holds only what came before the placement. A write at 4, a
      // flush at 6 and a rename at 7 pass; a second write at 6 after a flush at 5 does not.
      const auto flush = last_flush.find(entry.object);
      if (flush == last_flush.end() ||
          flush->second < last_write.at(entry.object)) {
        problems.push_back(entry.object + " was placed as " + entry.target +
                           " without a flush after its last write");
      }
      awaited.push_back({DirectoryOf(entry.target), {at, entry.target}});
    }
  }
  // The directory's flush comes after the placement, so it can be looked up only once the whole
  // trace is read. One late flush covers all earlier placements in that directory.
  for (const auto& [directory, placement] : awaited) {
    const auto flush = last_flush.find(directory);
    if (flush == last_flush.end() || flush->second < placement.first) {
      problems.push_back("the directory of " + placement.second +
                         " was not flushed after the file was placed");
    }
  }
  return problems;
}

}  // namespace reliability
