// A BBS node beside the programs: a second writer that appends upload lines
// to listings at random moments, as the emulator's nodes do (open for
// appending, one line, close), until it is stopped.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace reliability {

class NodeWriter {
 public:
  // Appends to each listing in turn, pausing up to most_pause after each
  // line; the pauses come from seed.
  NodeWriter(std::vector<std::string> listings, unsigned seed,
             std::chrono::microseconds most_pause);
  ~NodeWriter();
  NodeWriter(const NodeWriter&) = delete;
  NodeWriter& operator=(const NodeWriter&) = delete;

  // Ends the writing; the lines written so far stay as they are.
  void Stop();
  // The lines written to each listing (as the constructor named them), in
  // order, without their line ends; complete only after Stop.
  const std::vector<std::vector<std::string>>& written() const {
    return written_;
  }

 private:
  void Write(unsigned seed);

  std::vector<std::string> listings_;
  std::chrono::microseconds most_pause_;
  std::vector<std::vector<std::string>> written_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// How many of the written lines a listing's text lacks (each line counted
// once per time it was written), read as every reader does: up to the first
// byte 26.
long LinesLost(const std::vector<std::string>& written, std::string_view text);

}  // namespace reliability
