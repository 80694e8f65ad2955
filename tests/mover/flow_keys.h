// Key scripts for the steps of a mover session.
#pragma once

#include <string>

#include "tests/support/scripted_backend.h"

namespace mover_test {

using console::Keys;
using console::KeyScript;

// n times the same key.
inline std::string Repeat(std::string_view key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// Highlights item n of a list that starts on item 1 and presses Enter.
inline std::string PickItem(int n) {
  return Repeat(Keys::Down, n - 1) + std::string(Keys::Enter);
}

// In the file list, from item 1: marks the given items (ascending) and
// ends the list with Enter.
inline std::string MarkItems(std::initializer_list<int> items) {
  std::string keys;
  int at = 1;
  for (int item : items) {
    keys += Repeat(Keys::Down, item - at);
    keys += Keys::Space;
    at = item;
  }
  return keys + std::string(Keys::Enter);
}

}  // namespace mover_test
