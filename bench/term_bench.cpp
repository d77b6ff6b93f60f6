// Bytes the renderer writes to the terminal: a moving one-row highlight and a full repaint.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/term.h"

namespace {

using zk::platform::con::Frame;
using zk::platform::con::RenderFrame;
using zk::platform::con::RenderState;
using zk::platform::con::VideoImage;

// A file list: 20 rows of names in a window, the cursor bar on one of them.
VideoImage ListScreen(int barRow) {
  VideoImage v{};
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      std::size_t at = static_cast<std::size_t>((r * 80 + c) * 2);
      bool inList = r >= 2 && r < 22 && c >= 2 && c < 40;
      v[at] = inList ? static_cast<uint8_t>('A' + (r * 7 + c) % 26) : ' ';
      v[at + 1] = inList ? (r == barRow ? 0x30 : 0x17) : 0x07;
    }
  }
  return v;
}

void BM_MoveHighlight(benchmark::State& state) {
  VideoImage a = ListScreen(5), b = ListScreen(6);
  RenderState st;
  std::string out;
  RenderFrame(st, Frame{a.data(), 25, 1, 1, 0}, out);
  std::size_t bytes = 0, frames = 0;
  bool flip = false;
  for (auto _ : state) {
    out.clear();
    const VideoImage& next = flip ? a : b;
    RenderFrame(st, Frame{next.data(), 25, 1, 1, 0}, out);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
    ++frames;
    flip = !flip;
  }
  state.counters["bytes_per_move"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_MoveHighlight);

void BM_FullRepaintMixedColours(benchmark::State& state) {
  VideoImage v{};
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> ch(32, 126);
  for (int r = 0; r < 25; ++r) {
    for (int c = 0; c < 80; ++c) {
      std::size_t at = static_cast<std::size_t>((r * 80 + c) * 2);
      v[at] = static_cast<uint8_t>(ch(rng));
      // Runs of a window's colours, as a real screen has: a change every 8 cells.
      v[at + 1] = static_cast<uint8_t>(((c / 8 + r) % 8) << 4 | ((c / 8 + 2 * r) % 16));
    }
  }
  std::size_t bytes = 0, frames = 0;
  std::string out;
  for (auto _ : state) {
    RenderState st;  // nothing known: everything is sent
    out.clear();
    RenderFrame(st, Frame{v.data(), 25, 1, 1, 1}, out);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_FullRepaintMixedColours);

// The worst case: every cell in colours of its own.
void BM_FullRepaintEveryCellNewColour(benchmark::State& state) {
  VideoImage v{};
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> any(0, 255);
  for (std::size_t i = 0; i < v.size(); i += 2) {
    v[i] = static_cast<uint8_t>(32 + any(rng) % 95);
    v[i + 1] = static_cast<uint8_t>(any(rng) & 0x7F);
  }
  std::size_t bytes = 0, frames = 0;
  std::string out;
  for (auto _ : state) {
    RenderState st;
    out.clear();
    RenderFrame(st, Frame{v.data(), 25, 1, 1, 1}, out);
    benchmark::DoNotOptimize(out.data());
    bytes += out.size();
    ++frames;
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes) / static_cast<double>(frames);
}
BENCHMARK(BM_FullRepaintEveryCellNewColour);

}  // namespace

BENCHMARK_MAIN();
