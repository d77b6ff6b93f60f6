// Copy file: one file of a copy or move, with the statuses the per-file loop counts by.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "filer/layer.h"

namespace zk::filer {

// File statuses of the per-file loop.
inline constexpr int16_t kStatusTry = -1;
inline constexpr int16_t kStatusDone = 0;
inline constexpr int16_t kStatusDeleteFailed = 1;
inline constexpr int16_t kStatusSourceFailed = 2;
inline constexpr int16_t kStatusTargetFailed = 3;
inline constexpr int16_t kStatusNothing = 98;
// Copy file only: the target is the source by another name; nothing was touched.
inline constexpr int16_t kStatusSameFile = 97;
inline constexpr int16_t kStatusCancelled = 99;

// Called with the bytes copied so far and the file's size; false stops the copy (the
// partial target is removed and the status is kStatusCancelled).
using CopyProgress = std::function<bool(uint64_t done, uint64_t total)>;

// Copies source to target (an existing target is replaced) with times and attributes,
// through the DOS machine's copy service; status 0, 2, 3, 97 or 99. A failed copy leaves no
// partial target, and the source's attributes are what they were, whatever happened.
int16_t CopyFile(const std::string& source, const std::string& target,
                 const CopyProgress& progress = nullptr);

// The DOS error behind the last failed status (5 access denied, 19 write-protected ...).
int LastCopyError();

}  // namespace zk::filer
