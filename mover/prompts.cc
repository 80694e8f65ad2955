/*
 * Each question reads one key and tests it for one letter, so any other key takes the default
 * answer.
 */
#include "mover/prompts.h"

namespace mover {

std::uint8_t ReadAnswerKey(console::Console& console) {
  return console::UpCase(console.ReadKey());
}

bool AnsweredYes(console::Console& console) {
  return ReadAnswerKey(console) == 'Y';
}

bool AnsweredNo(console::Console& console) {
  return ReadAnswerKey(console) == 'N';
}

void WaitForEnter(console::Console& console) { console.ReadLine(); }

}  // namespace mover
