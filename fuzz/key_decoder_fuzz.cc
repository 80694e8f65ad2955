// Any bytes a terminal might send: DecodeKey always makes progress, takes
// no more than it was given, gives DOS codes of the right shape (one byte,
// or 0 and a scan code), and waits for more only while more may come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/terminal/key_decoder.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void DecodeAll(std::string_view pending, bool more_may_come) {
  while (!pending.empty()) {
    const console::KeyDecodeResult key =
        console::DecodeKey(pending, more_may_come);
    if (key.status == console::KeyDecodeStatus::kNeedMore) {
      Require(more_may_come && key.length == 0);
      // The same bytes once the Escape delay has passed: decided for good.
      more_may_come = false;
      continue;
    }
    Require(key.length >= 1 && key.length <= pending.size());
    if (key.status == console::KeyDecodeStatus::kKey) {
      Require(key.codes.size() == 1 ||
              (key.codes.size() == 2 && key.codes[0] == '\0'));
    } else {
      Require(key.codes.empty());
    }
    const unsigned char first = static_cast<unsigned char>(pending[0]);
    if (first >= 0x20 && first < 0x7f) {
      // A printable key is its own code.
      Require(key.status == console::KeyDecodeStatus::kKey && key.length == 1 &&
              key.codes == pending.substr(0, 1));
    }
    pending.remove_prefix(key.length);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodeAll(bytes, true);
  DecodeAll(bytes, false);
  return 0;
}
