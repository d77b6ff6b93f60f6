// The help viewer: a list box over the program's and the common help files.
#include "ui/help.h"

#include <array>

#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "platform/dos.h"
#include "ui/about.h"
#include "ui/listbox.h"
#include "ui/menu.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

namespace {

constexpr int kKeyMax = 4;
constexpr int kKeyData = 5;  // length byte and four characters
constexpr int32_t kScreenCopyBytes = 8000;
constexpr int16_t kMsgIndexTitle = msg::common::kHelpContents, kMsgOk = msg::common::kOk,
                  kMsgCancel = msg::common::kCancel, kMsgNoMemory = msg::common::kOutOfMemory;

std::string HelpFileName(const std::string& templ) {
  std::string name = templ;
  const size_t pct = name.find('%');
  if (pct != std::string::npos) name.replace(pct, 1, gCommon.language);
  return name;
}

std::array<uint8_t, kKeyData> EncodeKey(const std::string& key) {
  std::array<uint8_t, kKeyData> raw{};
  const std::string k = key.substr(0, kKeyMax);
  raw[0] = static_cast<uint8_t>(k.size());
  for (size_t i = 0; i < k.size(); ++i) raw[i + 1] = static_cast<uint8_t>(k[i]);
  return raw;
}

std::string DecodeKey(const uint8_t* raw) {
  if (raw == nullptr) return "";
  const int n = raw[0] > kKeyMax ? kKeyMax : raw[0];
  return std::string(reinterpret_cast<const char*>(raw + 1), static_cast<size_t>(n));
}

bool IsKeyLine(const std::string& line) { return !line.empty() && line[0] == '*'; }

// Reads the next line into state.line; false at the end of the file or on a read error.
bool NextLine(int slot, HelpState& state) {
  if (FileEof(slot)) return false;
  bool err = false;
  FileReadLine(slot, state.line, err);
  return !err;
}

// Appends one entry; false (with the message shown) when memory is short.
bool AppendLine(ListBox& list, const std::string& text, const std::string& key) {
  const auto raw = EncodeKey(key);
  if (ListEntryAffordable(kKeyData) && ListBoxAppend(list, text, raw.data())) return true;
  ShowMessage(kMsgNoMemory, false);
  return false;
}

void UnableToOpen(ListBox& list, const std::string& name) {
  ListBoxClear(list);
  AppendLine(list, "Unable to open " + name, "");
  ListBoxRewind(list);
}

void LoadIndex(ListBox& list, HelpState& state, int slot) {
  ListBoxClear(list);
  list.title = MessageText(kMsgIndexTitle);
  bool more = NextLine(slot, state);
  while (more) {
    if (!IsKeyLine(state.line)) {
      more = NextLine(slot, state);
      continue;
    }
    const std::string key = TrimRight(state.line).substr(0, kKeyMax);
    const bool titled = NextLine(slot, state);
    if (!AppendLine(list, titled && !IsKeyLine(state.line) ? state.line : "", key)) break;
    // A key line straight after a key line is a topic of its own, not a title.
    more = titled && IsKeyLine(state.line) ? true : NextLine(slot, state);
  }
  ListBoxRewind(list);
  if (state.firstLoad) return;
  int index = 0;
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next, ++index) {
    if (DecodeKey(n->data.data()) == state.topicKey) {
      ListBoxGoTo(list, index);
      break;
    }
  }
}

// Fills the topic from an open file; true when the topic continues in the common file.
bool LoadTopic(ListBox& list, HelpState& state, int slot, bool followPercent) {
  ListBoxClear(list);
  list.title.clear();
  bool found = false;
  while (NextLine(slot, state)) {
    if (IsKeyLine(state.line) && TrimRight(state.line) == state.topicKey) {
      found = true;
      break;
    }
  }
  bool continued = false;
  if (found) {
    if (NextLine(slot, state)) list.title = state.line;
    while (NextLine(slot, state) && !IsKeyLine(state.line)) {
      if (state.line == "%") {
        // In the common file a "%" would lead back to itself: it is only skipped.
        if (followPercent) continued = true;
        continue;
      }
      if (!AppendLine(list, state.line, state.topicKey)) break;
    }
  }
  if (ListBoxIsEmpty(list)) AppendLine(list, "", state.topicKey);
  ListBoxRewind(list);
  return continued;
}

}  // namespace

void HelpLoad(ListBox& list, HelpState& state) {
  if (!ListBoxIsEmpty(list)) state.topicKey = DecodeKey(ListBoxData(list));
  bool err = false;
  std::string name = HelpFileName(gProgram.helpFile);
  int slot = FileOpen(name, 0, kModeRead);
  if (slot < 0) {
    UnableToOpen(list, name);
  } else if (state.indexNext) {
    LoadIndex(list, state, slot);
  } else {
    bool fromCommon = false;
    while (slot >= 0 && LoadTopic(list, state, slot, !fromCommon)) {
      FileClose(slot, err);
      name = HelpFileName(gProgram.commonHelpFile);
      fromCommon = true;
      slot = FileOpen(name, 0, kModeRead);
      if (slot < 0) UnableToOpen(list, name);
    }
  }
  if (slot >= 0) FileClose(slot, err);
  state.indexNext = !state.indexNext;
  ListBoxRedraw(list);
  state.firstLoad = false;
}

void Help(const std::string& topicKey) {
  if (FreeMemory() <= kScreenCopyBytes || !dos::MemoryTake(kScreenCopyBytes)) {
    ShowMessage(kMsgNoMemory, false);
    return;
  }
  ScreenImage saved{};
  SaveScreen(saved);
  if (topicKey == "*SYS") {
    AboutBox();
  } else {
    HelpState state;
    state.topicKey = topicKey.substr(0, kKeyMax);
    state.indexNext = state.topicKey.empty();
    state.firstLoad = true;
    ListBox list;
    list.dataSize = kKeyData;
    ListBoxInit(list, kCentred, kCentred, 75, gScreen.rows - 12);
    WindowAddButton(list.window, kMsgIndexTitle, kF1, -1);
    WindowAddButton(list.window, kMsgOk, kEnter, -2);
    WindowAddButton(list.window, kMsgCancel, kEsc, 1);
    ListBoxOpen(list);
    HelpLoad(list, state);
    while (list.result < 0) {
      ListBoxStep(list);
      if (list.result >= 0) break;
      // indexNext set means a topic is on screen: F1 goes to the index, on the index
      // it only redraws.
      if (gKeyboard.lastKey == kEnter || (gKeyboard.lastKey == kF1 && state.indexNext)) {
        HelpLoad(list, state);
      } else if (gKeyboard.lastKey == kF1) {
        list.redraw = true;
      }
      list.result = -1;
      if (list.redraw) ListBoxRedraw(list);
    }
    ListBoxClose(list);
  }
  RestoreScreen(saved);
  dos::MemoryGive(kScreenCopyBytes);
  ClearKey();
  if (gMenuBar.itemCount >= 1 && gMenuBar.Item(1) != nullptr &&
      gMenuBar.Item(1)->submenu != nullptr) {
    gMenuBar.Item(1)->submenu->mouseTracking = false;
  }
  gMenuBar.result = -1;
}

}  // namespace zk::ui
