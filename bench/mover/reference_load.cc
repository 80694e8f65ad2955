// Travik's load done the plainest fast way, to time the mover against: the
// listing read in one go into memory nothing cleared first, its lines
// indexed in place with one scan (a header line or an entry each, by the
// comma in the 18th column), and the first screen of entries drawn.
//
//   reference_load [--wait] <listing>
//
// With --wait it first prints "ready" and waits for Enter, and after
// drawing it waits for Enter again, so a terminal can time Enter to drawn
// list; without, it loads, draws to its output and ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kRows = 22;

[[noreturn]] void Fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

void WaitForEnter() {
  char line[16];
  if (std::fgets(line, sizeof line, stdin) == nullptr) std::exit(1);
}

bool IsEntry(std::string_view line) {
  return line.size() > 17 && line[17] == ',' &&
         line.substr(0, 17).find(',') == std::string_view::npos;
}

}  // namespace

int main(int argc, char** argv) {
  const bool wait = argc > 2 && std::strcmp(argv[1], "--wait") == 0;
  const char* path = argv[argc - 1];
  if (argc < 2) return 2;
  if (wait) {
    std::puts("ready");
    std::fflush(stdout);
    WaitForEnter();
  }

  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) Fail(path);
  struct stat info {};
  if (::fstat(fd, &info) != 0) Fail(path);
  const auto size = static_cast<std::size_t>(info.st_size);
  auto bytes = std::make_unique_for_overwrite<char[]>(size);
  std::size_t filled = 0;
  while (filled < size) {
    const ssize_t got = ::read(fd, bytes.get() + filled, size - filled);
    if (got <= 0) Fail(path);
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);

  std::vector<std::string_view> headers;
  std::vector<std::string_view> entries;
  entries.reserve(size / 64);
  std::string_view rest(bytes.get(), size);
  while (!rest.empty()) {
    const void* cr = std::memchr(rest.data(), '\r', rest.size());
    const std::size_t stop =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) -
                                      rest.data())
           : rest.size();
    const std::string_view line = rest.substr(0, stop);
    (IsEntry(line) ? entries : headers).push_back(line);
    rest.remove_prefix(std::min(stop + 2, rest.size()));
  }

  std::string screen = "\x1b[H\x1b[2J Mark the file(s) you want to move\r\n";
  for (std::size_t row = 0; row < kRows && row < entries.size(); ++row)
    screen.append(" ").append(entries[row].substr(0, 77)).append("\r\n");
  if (::write(STDOUT_FILENO, screen.data(), screen.size()) < 0) Fail("write");
  if (wait) WaitForEnter();
  return entries.empty() && headers.empty() ? 1 : 0;
}
