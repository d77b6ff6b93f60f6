// The file selection dialog: directories first, then the files of a mask.
#include "ui/filepick.h"

#include <array>
#include <cstdio>

#include "base/datetime.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/screen.h"
#include "base/strings.h"
#include "ui/lineedit.h"
#include "ui/listbox.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

namespace {

constexpr int16_t kMsgSpec = msg::common::kEdit, kMsgOk = msg::common::kOk,
                  kMsgCancel = msg::common::kCancel, kMsgNoMemory = msg::common::kOutOfMemory;
// Each field is a length byte followed by its characters: the name takes bytes 0 to 8, the
// extension 9 to 12 and the size 13 to 20.
constexpr int kNameField = 0, kExtField = 9, kSizeField = 13;  // offsets in the data block
constexpr int kMaskMax = 12;
constexpr size_t kSpecMax = 79;
const char* const kDirText = "  <DIR>";

// Cuts the text to max characters and stores its length in front, so a field occupies max + 1
// bytes at most and cannot run into the next one. Bytes after a shorter text are left as they
// were; AddEntry starts from a zeroed block.
void PutField(uint8_t* raw, int offset, const std::string& text, size_t max) {
  const std::string t = text.substr(0, max);
  raw[offset] = static_cast<uint8_t>(t.size());
  for (size_t i = 0; i < t.size(); ++i)
    raw[offset + 1 + static_cast<int>(i)] = static_cast<uint8_t>(t[i]);
}

// Limits the stored length to max, so a wrong length byte cannot pull in the following field.
std::string GetField(const uint8_t* raw, int offset, size_t max) {
  const size_t n = raw[offset] > max ? max : raw[offset];
  return std::string(reinterpret_cast<const char*>(raw + offset + 1), n);
}

// Sizes too large for seven columns fall back to K, then M, so the column stays aligned.
std::string SizeText(uint64_t size) {
  // Both fallbacks round up: 10000000 bytes are one too many for the first form and become 9766K,
  // since 10000000 / 1024 is 9765.6. The M form stops at 999999.
  if (size <= 9999999) return IntToText(static_cast<int32_t>(size), 7);
  const uint64_t kb = (size + 1023) / 1024;
  if (kb <= 999999) return IntToText(static_cast<int32_t>(kb), 6) + "K";
  const uint64_t mb = (kb + 1023) / 1024;
  return IntToText(static_cast<int32_t>(mb > 999999 ? 999999 : mb), 6) + "M";
}

// The remainder keeps the result at two digits, which fits the buffer and turns the year 2025 into
// "25".
std::string Two(unsigned v) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02u", v % 100);
  return buf;
}

// Unpacks the DOS format: the date holds years since 1980 in the top seven bits, then four bits of
// month and five of day; the time counts seconds in steps of two. Date 23073 is 45 * 512 + 1 * 32
// + 1, so it gives 1 January 2025, passed on as "250101".
std::string DateTimeText(uint16_t date, uint16_t time) {
  const unsigned year = 1980 + (date >> 9), month = (date >> 5) & 15, day = date & 31;
  const unsigned hour = time >> 11, minute = (time >> 5) & 63, second = (time & 31) * 2;
  return FormatDateTime(Two(year) + Two(month) + Two(day), false) + " " +
         FormatDateTime(Two(hour) + Two(minute) + Two(second), true);
}

// Splits at the first dot. The entries "." and ".." stay whole in name, because EnterDirectory
// recognises the parent by comparing with "..".
void SplitEntryName(const std::string& full, std::string& name, std::string& ext) {
  const size_t dot = full.find('.');
  if (full == "." || full == ".." || dot == std::string::npos) {
    name = full;
    ext.clear();
  } else {
    name = full.substr(0, dot);
    ext = full.substr(dot + 1);
  }
}

// Stores each entry twice: as the visible line, and as the data block from which FileEntryDecode
// and HighlightName later read the parts back. False means the list did not take the entry, which
// FileListFill reports as lack of memory.
bool AddEntry(ListBox& list, const FindEntry& e, bool isDir) {
  std::array<uint8_t, kFileEntryData> raw{};
  std::string name, ext;
  SplitEntryName(e.name, name, ext);
  const std::string size = isDir ? kDirText : SizeText(e.size);
  PutField(raw.data(), kNameField, name, 8);
  PutField(raw.data(), kExtField, ext, 3);
  PutField(raw.data(), kSizeField, size, 7);
  const std::string text =
      PadRight(name, 9) + PadRight(ext, 5) + size + "  " + DateTimeText(e.date, e.time);
  return ListBoxAppend(list, text, raw.data());
}

// A colon counts as a separator too, so "A:*.TXT" splits into "A:" and "*.TXT". The result is npos
// when there is neither colon nor backslash.
size_t LastSeparator(const std::string& fileSpec) {
  const size_t pos = fileSpec.find_last_of(":\\");
  return pos;
}

std::string DirectoryPart(const std::string& fileSpec) {
  const size_t sep = LastSeparator(fileSpec);
  return sep == std::string::npos ? std::string() : fileSpec.substr(0, sep + 1);
}

std::string MaskPart(const std::string& fileSpec) {
  const size_t sep = LastSeparator(fileSpec);
  return (sep == std::string::npos ? fileSpec : fileSpec.substr(sep + 1)).substr(0, kMaskMax);
}

uint8_t Attr(const ListBox& list, int role) {
  return static_cast<uint8_t>(list.window.colours[role] & 0xFF);
}

std::string FullEntryName(const std::string& name, const std::string& ext) {
  return ext.empty() ? name : name + "." + ext;
}

// Enter on a directory entry; returns the name of the directory left by "..", if any.
// A directory whose path and mask would not fit the title is not entered: a cut
// one would list, and hand back, the wrong files.
std::string EnterDirectory(ListBox& list, const std::string& name, bool& entered) {
  // The title is the dialog's current path and mask; moving to another directory means rewriting
  // it, after which the caller refills the list.
  const std::string fileSpec = list.title;
  const std::string mask = MaskPart(fileSpec);
  const size_t sep = LastSeparator(fileSpec);
  const std::string head = sep == std::string::npos ? std::string() : fileSpec.substr(0, sep + 1);
  entered = true;
  if (name != "..") {
    const std::string next = head + name + "\\" + mask;
    if (next.size() > kSpecMax) {
      entered = false;
      return "";
    }
    list.title = next;
    return "";
  }
  std::string left;
  std::string newDir = "\\";
  if (sep != std::string::npos && sep > 0) {
    // Looks for the separator before the last one to drop one level: "C:\A\B\*.TXT" gives left "B"
    // and newDir "C:\A\". With no earlier separator the new directory is the root, "\".
    const size_t before = fileSpec.find_last_of(":\\", sep - 1);
    if (before != std::string::npos) {
      left = fileSpec.substr(before + 1, sep - before - 1);
      newDir = fileSpec.substr(0, before + 1);
    } else {
      left = fileSpec.substr(0, sep);
    }
  }
  list.title = newDir + mask;
  return left;
}

void HighlightName(ListBox& list, const std::string& name) {
  int index = 0;
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next, ++index) {
    const uint8_t* raw = n->data.data();
    // The size column must read as a directory as well, so a file of the same name is not
    // highlighted. The comparison works because kDirText is exactly the seven characters the field
    // holds.
    if (FullEntryName(GetField(raw, kNameField, 8), GetField(raw, kExtField, 3)) == name &&
        GetField(raw, kSizeField, 7) == kDirText) {
      ListBoxGoTo(list, index);
      return;
    }
  }
}

}  // namespace

// Without a usable current entry all three texts stay empty, and IsDir is then false.
FileEntryInfo FileEntryDecode(const ListBox& list) {
  FileEntryInfo info;
  if (list.current == nullptr || list.current == list.sentinel ||
      list.current->data.size() < static_cast<size_t>(kFileEntryData)) {
    return info;
  }
  const uint8_t* raw = list.current->data.data();
  info.name = GetField(raw, kNameField, 8);
  info.ext = GetField(raw, kExtField, 3);
  info.sizeText = GetField(raw, kSizeField, 7);
  return info;
}

void FileListFill(ListBox& list) {
  ListBoxClear(list);
  list.title = ExpandFileSpec(list.title);
  const int width = list.textWidth > 1 ? list.textWidth - 1 : 0;
  // The path appears before the disk is read, with the top attribute bit set, which in text mode
  // means blinking or a bright background.
  WriteAt(static_cast<int16_t>(list.window.x + 1), static_cast<int16_t>(list.window.y + 1),
          PadRight(list.title.substr(0, static_cast<size_t>(width)), width),
          static_cast<uint8_t>(Attr(list, kRoleWindow) | 0x80));
  bool shortOfMemory = false;
  FindState st;
  FindEntry e;
  for (bool ok = FindFirstEntry(DirectoryPart(list.title) + "*.*", dos::kAttrDirectory, st, e); ok;
       ok = FindNextEntry(st, e)) {
    if (!EnoughMemory()) {
      shortOfMemory = true;
      break;
    }
    // The attribute must equal the directory bit exactly, so ordinary files and directories with
    // further bits are passed over here. The ".." entry stays in as the way up.
    if (e.attr != dos::kAttrDirectory || e.name == ".") continue;
    if (!AddEntry(list, e, true)) {
      shortOfMemory = true;
      break;
    }
  }
  // The second search uses the mask from the title and starts from a fresh state. It is skipped
  // when the directories already ran out of memory; entries read up to then remain listed.
  st = FindState{};
  for (bool ok = !shortOfMemory &&
                 FindFirstEntry(list.title, dos::kAttrReadOnly | dos::kAttrArchive, st, e);
       ok; ok = FindNextEntry(st, e)) {
    if (!EnoughMemory()) {
      shortOfMemory = true;
      break;
    }
    if ((e.attr & (dos::kAttrDirectory | dos::kAttrVolume)) != 0) continue;
    if (!AddEntry(list, e, false)) {
      shortOfMemory = true;
      break;
    }
  }
  ListBoxRewind(list);
  ListBoxRedraw(list);
  if (shortOfMemory) {
    ShowMessage(kMsgNoMemory, false);
  } else {
    DrawStatusRow();
  }
}

void FileSpecEdit(ListBox& list) {
  const std::string old = list.title;
  gEditBuffer = old;
  int16_t cursor = 1;
  const int16_t width = static_cast<int16_t>(list.textWidth > 4 ? list.textWidth - 4 : 1);
  do {
    // LineEdit works on gEditBuffer and can return on other keys, so editing resumes, with the
    // cursor kept, until Enter, Down or Esc.
    LineEdit(static_cast<int16_t>(list.window.x + 2), static_cast<int16_t>(list.window.y + 1),
             width, cursor, Attr(list, kRoleSelect), Attr(list, kRoleWindow), 5, 1 | 16);
  } while (gKeyboard.lastKey != kEnter && gKeyboard.lastKey != kDown && gKeyboard.lastKey != kEsc);
  const std::string edited = gKeyboard.lastKey == kEsc ? old : gEditBuffer;
  // Clears the key that ended the edit so that it is not taken for a command to the list
  // afterwards.
  gKeyboard.lastKey = 0;
  // The comparison is made on the expanded path, so typing another spelling of the same path
  // redraws the list without reading the disk again.
  const std::string fileSpec = ExpandFileSpec(edited);
  if (fileSpec != old) {
    list.title = fileSpec;
    FileListFill(list);
  } else {
    ListBoxRedraw(list);
  }
}

// Runs the list until list.result is zero or above. F5 and Enter are handled here by key, since
// their buttons carry negative results, while the Esc button carries 1. Choosing a file sets the
// result to 0; entering a directory refills the list and goes on.
int FilePick(std::string& fileSpec, std::string& fullName, int x, int y, int visibleRows) {
  ScreenImage saved{};
  SaveScreen(saved);
  ListBox list;
  list.dataSize = kFileEntryData;
  ListBoxInit(list, x, y, 41, visibleRows);
  WindowAddButton(list.window, kMsgSpec, kF5, -1);
  WindowAddButton(list.window, kMsgOk, kEnter, -2);
  WindowAddButton(list.window, kMsgCancel, kEsc, 1);
  ListBoxOpen(list);
  list.title = UpperString(fileSpec);
  FileListFill(list);
  while (list.result < 0) {
    ListBoxStep(list);
    if (list.result >= 0) break;
    // Brings any other negative button result back to the running state before the key is looked
    // at.
    list.result = -1;
    if (gKeyboard.lastKey == kF5) {
      FileSpecEdit(list);
    } else if (gKeyboard.lastKey == kEnter && !ListBoxIsEmpty(list)) {
      const FileEntryInfo info = FileEntryDecode(list);
      if (info.IsDir()) {
        bool entered = false;
        const std::string left = EnterDirectory(list, FullEntryName(info.name, info.ext), entered);
        if (!entered) {
          Beep();
        } else {
          FileListFill(list);
          // After going up, the directory just left is highlighted, so Enter would lead straight
          // back into it.
          if (!left.empty()) {
            HighlightName(list, left);
            ListBoxRedraw(list);
          }
        }
      } else {
        fileSpec = list.title;
        fullName = DirectoryPart(list.title) + FullEntryName(info.name, info.ext);
        list.result = 0;
      }
    }
    if (list.result < 0 && list.redraw) ListBoxRedraw(list);
  }
  // Cancelling still hands back the path and mask reached, while fullName keeps the caller's
  // value.
  if (list.result == 1) fileSpec = list.title;
  const int result = list.result;
  ListBoxClose(list);
  RestoreScreen(saved);
  return result == 0 ? 0 : 1;
}

void FilePick(std::string& fileSpec, std::string& fullName, int x, int y, int visibleRows,
              int& result) {
  result = FilePick(fileSpec, fullName, x, y, visibleRows);
}

}  // namespace zk::ui
