// Taking a host path apart at its last slash.
#pragma once

#include <string>

namespace dos {

inline std::string HostDirectoryOf(const std::string& host_path) {
  const std::size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

inline std::string HostBaseNameOf(const std::string& host_path) {
  const std::size_t slash = host_path.find_last_of('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

}  // namespace dos
