// The one way this layer calls the host: a call interrupted by a signal is
// made again, since Ctrl-Break handlers run without SA_RESTART and must never
// turn into a reported error.
#pragma once

#include <cerrno>

namespace dos {

template <typename Call>
auto RetryOnInterrupt(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace dos
