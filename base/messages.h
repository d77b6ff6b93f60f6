// The message catalogue: numbered texts from the common and the program message file.
#pragma once
#include <cstdint>
#include <string>

#include "base/layer.h"

namespace zk::base {

// Loads both message files by the language of the common settings. On failure writes the
// reason, waits for Enter, shuts down and ends the program with exit code 0.
void LoadMessageFiles();
void FreeMessageFiles();

// Numbers: -99 empty; -59..0 common message -n; 1000..1064 drive labels "A:"...;
// 2000..2030 run-time slots; anything else the program's own message.
std::string MessageText(int16_t number);  // at most 79 characters
int16_t MessageHotKey(int16_t number);    // 1-based position in the text, 0 for none

void SetRuntimeMessage(int16_t number, const std::string& text, int16_t hotKey);

// The template with its first '%' replaced by text (at most 80 characters); without a '%'
// the text follows the template's first 79 characters.
std::string SubstitutePercent(const std::string& templ, const std::string& text);

// Locale values from the common messages; before loading 'J' and 'N', '.' ':' and 12.
struct Locale {
  char yesLetter = 'J';
  char noLetter = 'N';
  uint16_t dateSeparator = '.';  // character code
  uint16_t timeSeparator = ':';  // character code
  uint16_t dateOrder = 12;       // 12, 210 or 102: digits give the places of day, month, year

  void Reset() { *this = Locale{}; }
};

extern Locale gLocale;

}  // namespace zk::base
