// Length-prefixed texts inside the fixed 256-byte records of the BBS's data
// files.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace bbsdata {

// The text whose length byte stands at offset: at most field_width
// characters, and never a byte beyond the end of the record, whatever the
// length byte claims.
std::string RecordText(std::span<const std::byte> record, std::size_t offset,
                       std::size_t field_width);

}  // namespace bbsdata
