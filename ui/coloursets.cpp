// Named colour sets: the two built-in ones and the 41-byte records of ZK.COL.
#include <algorithm>

#include "base/bytes.h"
#include "base/dosfile.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/state.h"
#include "base/strings.h"
#include "ui/colourdlg_internal.h"
#include "ui/form.h"
#include "ui/msgbox.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

namespace {
// Keeps the named colour sets in a list box and in the file ZK.COL. The first two entries are the
// built-in sets and the file's records follow; ColourSetsSave and ColourSetDelete rely on that
// order to leave the built-in ones out. Each entry carries its raw 41-byte record, which is
// decoded whenever its name or colours are needed. Adding or deleting a set writes the file at
// once, unless the last load stopped early.
constexpr int kNameMax = 20;
constexpr int16_t kMsgMono = msg::common::kMonochromeSet, kMsgColour = msg::common::kColourSet,
                  kMsgDeleteAsk = msg::common::kDeleteQuestion, kMsgName = msg::common::kNewSetName;
constexpr int16_t kMsgOk = msg::common::kOk, kMsgNoMemory = msg::common::kOutOfMemory;

// Set when the last load stopped short for memory: saving that list would drop the
// records that were never read, so the file is then left as it is.
bool gLoadedPartly = false;

// Gives false when memory is short, before anything is added. The raw bytes go into the list
// beside the decoded name, so saving can copy them out unchanged.
bool AppendRecord(ListBox& list, const std::array<uint8_t, kColourRecordSize>& raw) {
  if (!ListEntryAffordable(kColourRecordSize)) return false;
  const ColourRecord r = DecodeColourRecord(raw.data());
  return ListBoxAppend(list, r.name, raw.data());
}
}  // namespace

std::array<uint8_t, kColourRecordSize> EncodeColourRecord(const ColourRecord& r) {
  std::array<uint8_t, kColourRecordSize> raw{};
  PutPascal(raw.data(), 0, kNameMax, r.name);
  // The name field takes bytes 0 to 20, a length byte and 20 characters. Word i sits at 21 + 2 *
  // i, so the ten words fill bytes 21 to 40 and end the record exactly.
  for (size_t i = 0; i < 10; ++i) PutWord(raw.data(), 21 + 2 * i, r.set[i]);
  return raw;
}

ColourRecord DecodeColourRecord(const uint8_t* raw) {
  ColourRecord r;
  r.name = GetPascal(raw, 0, kNameMax);  // a wild length byte is clamped
  for (size_t i = 0; i < 10; ++i) r.set[i] = GetWord(raw, 21 + 2 * i);
  return r;
}

std::string ColourFileName() { return gProgram.workDir + "ZK.COL"; }

void ColourSetsLoad(ListBox& list, const ColourSet& wanted) {
  ListBoxClear(list);
  gLoadedPartly = false;
  AppendRecord(list, EncodeColourRecord({MessageText(kMsgMono).substr(0, kNameMax), kMonoDefault}));
  AppendRecord(list,
               EncodeColourRecord({MessageText(kMsgColour).substr(0, kNameMax), kColourDefault}));
  const int slot = FileOpen(ColourFileName(), kColourRecordSize, kModeRead);
  // Without a file that can be opened the list simply holds the two built-in sets.
  if (slot >= 0) {
    // A short tail (a file length that is not a multiple of 41) fails the read and ends it.
    for (;;) {
      std::array<uint8_t, kColourRecordSize> raw{};
      bool err = false;
      if (FileEof(slot)) break;
      FileReadRecord(raw.data(), slot, err);
      if (err) break;
      if (!AppendRecord(list, raw)) {
        gLoadedPartly = true;
        ShowMessage(kMsgNoMemory, false);
        break;
      }
    }
    bool err = false;
    FileClose(slot, err);
  }
  ListBoxRewind(list);
  int index = 0;
  // The list is a ring closed by its sentinel, so reaching the sentinel ends the search. Only the
  // colours are compared, not the names, and a built-in set wins over an equal one from the file.
  // With no match the list stays rewound.
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next, ++index) {
    if (DecodeColourRecord(n->data.data()).set == wanted) {
      ListBoxGoTo(list, index);
      break;
    }
  }
}

void ColourSetsSave(ListBox& list) {
  if (list.sentinel == nullptr || gLoadedPartly) return;
  std::string bytes;
  int index = 0;
  for (const ListNode* n = list.sentinel->next; n != list.sentinel; n = n->next, ++index) {
    // Entries 0 and 1 are built in and stay out of the file; five entries in the list give 3 * 41
    // = 123 bytes.
    if (index >= 2) bytes.append(reinterpret_cast<const char*>(n->data.data()), kColourRecordSize);
  }
  bool err = false;
  FileReplaceIfChanged(ColourFileName(), bytes.data(), bytes.size(), err);
  if (err) DiskReset();
}

bool ColourSetAppend(ListBox& list, const std::string& name, const ColourSet& set) {
  // An empty list has no last entry to go to, hence the test.
  if (list.count > 0) ListBoxGoTo(list, list.count - 1);
  if (!AppendRecord(list, EncodeColourRecord({name.substr(0, kNameMax), set}))) return false;
  // Rows count from 1. With 10 visible rows, a list of 4 puts the cursor on row 4 and a list of 15
  // on row 10.
  list.cursorRow = static_cast<int16_t>(std::min<int>(list.visibleRows, list.count));
  list.redraw = true;
  return true;
}

void ColourSetInsert(ListBox& list, const ColourSet& working, int formRow) {
  // Tested before the form opens, so that no name is asked for when it could not be stored.
  // ColourSetAppend tests again afterwards.
  if (!ListEntryAffordable(kColourRecordSize)) {
    ShowMessage(kMsgNoMemory, false);
    return;
  }
  ScreenImage saved{};
  SaveScreen(saved);
  ZoneList* const zones = CurrentZones();
  Form form;
  FormInit(form, kCentred, static_cast<int16_t>(formRow), 0, 3, nullptr, 0, "");
  FormAddField(form, kFieldText, 0, 30, 2, kNameMax, kFieldRequired, "", kMsgName,
               msg::common::kCopy);
  WindowAddOkCancel(form.window, kMsgOk);
  int16_t result = -1;
  FormRun(form, result);
  // Screen and zones are put back before the result is handled, so that a memory message appears
  // over the list and not over the form.
  RestoreScreen(saved);
  SetCurrentZones(zones);
  if (result == 0) {
    if (ColourSetAppend(list, TrimRight(form.fields[0].text), working)) {
      ColourSetsSave(list);
    } else {
      ShowMessage(kMsgNoMemory, false);
    }
  }
  list.redraw = true;
}

void ColourSetDelete(ListBox& list) {
  // Entries 0 and 1 are the built-in sets and cannot be deleted.
  if (ListBoxIndex(list) < 2) return;
  const ColourRecord r = DecodeColourRecord(ListBoxData(list));
  ZoneList* const zones = CurrentZones();
  MessageBox(SubstitutePercent(MessageText(kMsgDeleteAsk), r.name), 0, kButtonsYesNo);
  SetCurrentZones(zones);
  // The answer is read from the last key. The range test must come before the cast: key 345 would
  // be cut to 89, the letter Y, and pass for a yes.
  if (gKeyboard.lastKey > 0 && gKeyboard.lastKey < 256 &&
      UpperChar(static_cast<uint8_t>(gKeyboard.lastKey)) ==
          UpperChar(static_cast<uint8_t>(gLocale.yesLetter))) {
    ListBoxRemove(list);
    ColourSetsSave(list);
  }
  // Clears the answer so that the set list's loop does not take it for a key of its own.
  gKeyboard.lastKey = 0;
  list.redraw = true;
}

}  // namespace zk::ui
