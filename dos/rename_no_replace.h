// The host rename that DOS's rename is: it never replaces an existing entry,
// and the test for one is part of the rename itself.
#pragma once

#include <string>

namespace dos {

// 0, or the host error: EEXIST when to exists, EXDEV across file systems.
int RenameNoReplace(const std::string& from, const std::string& to);

// The same by link then unlink, for file systems that refuse
// RENAME_NOREPLACE: a link never replaces an entry either.
int RenameByLink(const std::string& from, const std::string& to);

}  // namespace dos
