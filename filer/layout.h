// The window layout file and the screen image file that carry the desktop across runs.
#pragma once
#include <cstdint>
#include <string>

#include "filer/layer.h"

namespace zk::filer {

inline constexpr int kLayoutRecordBytes = 170;

struct LayoutRecord {
  int16_t sequence = 0;
  int16_t kind = 0;
  int16_t viewerMode = 0;
  std::string path;     // at most 80
  std::string current;  // at most 80
  int16_t cursorRow = 1;
};

void EncodeLayoutRecord(const LayoutRecord& r, uint8_t* raw);  // 170 bytes
LayoutRecord DecodeLayoutRecord(const uint8_t* raw);

// True when the file already holds exactly these bytes: rewriting it would only cost the
// safe replace's flushes on every round trip.
bool FileHolds(const std::string& name, const void* data, size_t size);

// Screen image and one record per open user window; failures only reset the disk.
void SaveLayout();
void ForgetLayout();
// Paints the saved screen and rebuilds the windows; without a layout file one file
// window on the current directory. The window numbered by the second command-line
// argument becomes current.
void RestoreLayout();

}  // namespace zk::filer
