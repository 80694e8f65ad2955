// A fresh directory under /tmp (or another parent) for one test, removed with
// everything in it when the test ends.
#pragma once

#include <string>

namespace dos_test {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& parent = "/tmp");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string Join(const std::string& relative) const {
    return path_ + "/" + relative;
  }

  void MakeDirectory(const std::string& relative) const;
  void WriteFile(const std::string& relative, const std::string& content) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Every entry of a directory of the scratch tree, sorted by name.
  std::string Listing(const std::string& relative = ".") const;

 private:
  std::string path_;
};

}  // namespace dos_test
