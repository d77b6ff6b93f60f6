// Message lookups are made on every redraw: a text by number from a loaded message file.
#include <benchmark/benchmark.h>

#include <vector>

#include "base/messages.h"
#include "base/messages_internal.h"

namespace {

// Builds a table of 16-bit offsets, low byte first, then the records: a byte 1, a length byte, the
// text. Offsets count from the start of the table: with 59 messages the first record is at 118
// and, being 2 + 21 bytes long, puts the second at 141. The total must stay below 65536.
std::vector<uint8_t> FileOf(int count) {
  std::vector<uint8_t> table, records;
  size_t at = 2 * static_cast<size_t>(count);
  for (int i = 0; i < count; ++i) {
    std::string text = "Message text number " + std::to_string(i);
    table.push_back(static_cast<uint8_t>(at & 0xFF));
    table.push_back(static_cast<uint8_t>(at >> 8));
    records.push_back(1);
    records.push_back(static_cast<uint8_t>(text.size()));
    records.insert(records.end(), text.begin(), text.end());
    at += 2 + text.size();
  }
  table.insert(table.end(), records.begin(), records.end());
  return table;
}

void BM_MessageText(benchmark::State& state) {
  zk::base::internal::SetMessageBlockForTest(0, FileOf(59));
  zk::base::internal::SetMessageBlockForTest(1, FileOf(200));
  int16_t n = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zk::base::MessageText(n));
    // Runs over -1 to -59, one number for each text of block 0: n = 58 gives -59, n = 59 gives -1.
    benchmark::DoNotOptimize(zk::base::MessageText(static_cast<int16_t>(-(n % 59) - 1)));
    n = static_cast<int16_t>(n % 200 + 1);
  }
  zk::base::internal::MessagesResetForTest();
}
BENCHMARK(BM_MessageText);

}  // namespace

BENCHMARK_MAIN();
