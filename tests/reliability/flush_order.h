// What a durable rewrite looks like in a trace: a file the program wrote is
// flushed (fsync or fdatasync) after its last write and before it is
// renamed into place, and the directory it lands in is flushed after the
// rename, so that a crash at any moment leaves the old file or the whole
// new one.
#pragma once

#include <string>
#include <vector>

namespace reliability {

// Every break of that order in a trace of `strace -f -y` (the syscalls of
// kFlushOrderSyscalls) among the files placed below one of roots, in words;
// empty when every written file was placed durably. placed: how many
// written files were placed there.
std::vector<std::string> FlushOrderProblems(
    const std::string& log, const std::vector<std::string>& roots, int* placed);

// The syscalls such a trace needs.
inline constexpr const char* kFlushOrderSyscalls =
    "write,pwrite64,fsync,fdatasync,rename,renameat,renameat2,linkat";

}  // namespace reliability
