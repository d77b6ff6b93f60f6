// Test support: message files built in memory, as the tests hand them to the catalogue.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/layer.h"

namespace zk::test {

// A message file: the offset table, then hot position, length and text per message.
inline std::vector<uint8_t> MessageFile(const std::vector<std::pair<int, std::string>>& msgs) {
  std::vector<uint8_t> table, records;
  size_t at = 2 * msgs.size();
  for (const auto& [hot, text] : msgs) {
    table.push_back(static_cast<uint8_t>(at & 0xFF));
    table.push_back(static_cast<uint8_t>(at >> 8));
    records.push_back(static_cast<uint8_t>(hot));
    records.push_back(static_cast<uint8_t>(text.size()));
    records.insert(records.end(), text.begin(), text.end());
    at += 2 + text.size();
  }
  table.insert(table.end(), records.begin(), records.end());
  return table;
}

}  // namespace zk::test
