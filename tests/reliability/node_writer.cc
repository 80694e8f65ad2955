/*
 * A background thread appends numbered entry lines to each listing in turn, pausing randomly
 * between appends, until it is stopped. Lines whose write completed are recorded per listing.
 * LinesLost then compares such a record with a listing's text, so stop the writer before reading
 * the record.
 */
#include "tests/reliability/node_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <random>

#include "tests/reliability/bbs_tree.h"
#include "tests/reliability/reference_listing.h"

namespace reliability {

NodeWriter::NodeWriter(std::vector<std::string> listings, unsigned seed,
                       std::chrono::microseconds most_pause)
    : listings_(std::move(listings)),
      most_pause_(most_pause),
      written_(listings_.size()) {
  // Started in the body, once written_ has a slot per listing for the thread to index.
  thread_ = std::thread([this, seed] { Write(seed); });
}

NodeWriter::~NodeWriter() { Stop(); }

void NodeWriter::Stop() {
  stop_ = true;
  // The joinable test lets the destructor call Stop again after an explicit Stop.
  if (thread_.joinable()) thread_.join();
}

void NodeWriter::Write(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> pause(0, most_pause_.count());
  int number = 0;
  while (!stop_) {
    for (std::size_t i = 0; i < listings_.size() && !stop_; ++i) {
      const std::string line =
          EntryLine("N" + std::to_string(seed % 1000) + "_" +
                        std::to_string(++number) + ".ZIP",
                    " 12-25-26  uploaded by node " + std::to_string(i + 1));
      std::string bytes = line + "\r\n";
      // As a node does it: the file as it is now, its end as it is now, the
      // line on a line of its own.
      const int fd = ::open(listings_[i].c_str(), O_RDWR | O_APPEND);
      if (fd < 0) continue;
      const off_t size = ::lseek(fd, 0, SEEK_END);
      char last = '\n';
      // An empty file keeps the initial '\n' and gets no leading break; one ending in "A.ZIP" gets
      // "\r\n" first, so the lines don't merge.
      if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') {
        bytes = "\r\n" + bytes;
      }
      if (::write(fd, bytes.data(), bytes.size()) ==
          static_cast<ssize_t>(bytes.size())) {
        // A failed or short write isn't recorded, so it can't count as lost.
        written_[i].push_back(line);
      }
      ::close(fd);
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    }
  }
}

long LinesLost(const std::vector<std::string>& written, std::string_view text) {
  std::map<std::string, long> present;
  for (const std::string& line :
       ReferenceLines(text, EndTest::kBeforeEachLine)) {
    ++present[line];
  }
  long lost = 0;
  for (const std::string& line : written) {
    // Each match uses up one occurrence: a line written twice but present once counts as one lost.
    if (present[line] > 0) {
      --present[line];
    } else {
      ++lost;
    }
  }
  return lost;
}

}  // namespace reliability
