// Dialog forms: one step of interaction, validation and the choice list pop-up.
#include <algorithm>

#include "base/datetime.h"
#include "base/keyboard.h"
#include "base/mouse.h"
#include "base/screen.h"
#include "base/strings.h"
#include "ui/form.h"
#include "ui/form_internal.h"
#include "ui/help.h"
#include "ui/lineedit.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

using namespace form_internal;

namespace {

// Runs one step of a dialog form: it shows the current field as active, waits for a key or click,
// turns that into a new current field or a result, and then validates the texts. FormStep drives
// the helpers through state kept in the form (current field, cursor column, edit offset, each
// group's remembered field) and through gKeyboard.lastKey, which carries the key from one helper
// to the next and is sometimes rewritten on the way. A negative result means the dialog goes on,
// so FormRun repeats the step until it is zero or more. Choosing from a list runs a second, nested
// form through the same code.
bool Valid(const Form& form, int index) { return index >= 0 && index <= form.lastField; }

// The next (step +1) or previous (-1) field, wrapping, skipping static text.
int Neighbour(const Form& form, int from, int step) {
  // With no fields count is 0 and the loop is skipped, so the modulo below never divides by zero.
  const int count = form.lastField + 1;
  int n = from;
  for (int k = 0; k < count; ++k) {
    // Adding count keeps a backward step from going negative: with 5 fields, going back from 0
    // gives (0 - 1 + 5) % 5 = 4. The last pass returns to the starting field itself, which is the
    // answer when it is the lone focusable one.
    n = (n + step + count) % count;
    if (form.fields[n].kind != kFieldStatic) return n;
  }
  return from;
}

// A group remembers a static text when the form started on it or it was clicked; Tab
// and Down must still not land there.
bool Focusable(const Form& form, int index) {
  return Valid(form, index) && form.fields[index].kind != kFieldStatic;
}

// Tab moves between groups, not between fields: it walks on until it meets another group, then
// goes to the field that group remembers. With fields 0 to 2 in one group and 3 to 5 in the next,
// which remembers 4, Tab from 0 walks to 3 and lands on 4. Fields of kTabStopGroup are exempt and
// are stopped at one by one.
int TabTarget(const Form& form, int old, int step) {
  const int group = form.fields[old].group;
  int n = old;
  bool left = false;
  for (int k = 0; k <= form.lastField && !left; ++k) {
    n = Neighbour(form, n, step);
    const FormField& f = form.fields[n];
    left = !((f.group == group || f.kind == kFieldStatic) && f.group != kTabStopGroup && n != old);
  }
  // From a static text whose group holds every other field: the next field will do.
  if (!left) return Neighbour(form, old, step);
  // Going to the remembered field matters most for radios: ServeCheckOrRadio selects the radio it
  // is given, so landing on the group's first one would change the choice.
  if (n != old && form.fields[n].group != kTabStopGroup) {
    const int remembered = form.groups[form.fields[n].group].currentField;
    if (Focusable(form, remembered)) n = remembered;
  }
  return n;
}

// Stays inside the group and wraps there, passing over fields of other groups in between. The walk
// comes back to the start, so a group with a single focusable field returns that field.
int UpDownTarget(const Form& form, int old, int step) {
  const int group = form.fields[old].group;
  int n = old;
  for (int k = 0; k <= form.lastField; ++k) {
    n = Neighbour(form, n, step);
    if (form.fields[n].group == group) return n;
  }
  // A static text alone in its group: nowhere to go.
  return old;
}

// Scans in index order: the first match is returned at once for the start of the group, while for
// the end the scan goes on and keeps the latest. A group with static text alone gives back old.
int GroupEnd(const Form& form, int old, bool last) {
  const int group = form.fields[old].group;
  int found = old;
  for (int i = 0; i <= form.lastField; ++i) {
    const FormField& f = form.fields[i];
    if (f.group != group || f.kind == kFieldStatic) continue;
    if (!last) return i;
    found = i;
  }
  return found;
}

// Blanks the text of the whole group, whatever the kind of field, before marking one. A radio
// group must therefore hold no other field whose text matters.
void SelectRadio(Form& form, int index) {
  const int group = form.fields[index].group;
  for (int i = 0; i <= form.lastField; ++i) {
    if (form.fields[i].group == group) form.fields[i].text = " ";
  }
  form.fields[index].text = std::string(1, static_cast<char>(kRadioMark));
  DrawAllRadios(form, group);
}

void ToggleCheck(FormField& f) { f.text = (f.text.empty() || f.text == " ") ? "X" : " "; }

// A radio is selected as soon as it becomes current, before a key is read, so moving with Up and
// Down already changes the choice. A check box changes on Space or X alone.
void ServeCheckOrRadio(Form& form, int index) {
  FormField& f = form.fields[index];
  if (f.kind == kFieldRadio) SelectRadio(form, index);
  DrawCheckGlyph(form, index, kRoleSelect);
  SetCursorPos(static_cast<int16_t>(form.window.x + f.x + 1), RowOf(form, f.y));
  WaitKeyUpper();
  if (f.kind == kFieldCheck && (gKeyboard.lastKey == kSpace || gKeyboard.lastKey == 'X'))
    ToggleCheck(f);
  if (f.kind == kFieldRadio && gKeyboard.lastKey == kSpace) SelectRadio(form, index);
  DrawCheckGlyph(form, index, kRoleWindow);
}

// The text travels to and from LineEdit in gEditBuffer. A tab width of 0 makes Tab end the edit,
// which leaves the key for ActOnKey. The cursor column and offset are passed by reference, so an
// edit that is interrupted resumes at the same place in the next step.
void ServeText(Form& form, int index) {
  FormField& f = form.fields[index];
  gEditBuffer = f.text;
  LineEdit(static_cast<int16_t>(form.window.x + f.x + 1), RowOf(form, f.y), f.width,
           std::max(f.width, f.length), form.cursorColumn, form.editOffset, Attr(form, kRoleSelect),
           Attr(form, kRoleWindow), 0, static_cast<int16_t>(f.flags | kFieldBrackets));
  if (gEditBuffer != f.text) {
    f.text = gEditBuffer.substr(0, kFieldTextMax);
    form.changed = 1;
  }
}

void ServeDateTime(Form& form, int index) {
  FormField& f = form.fields[index];
  // Editing a copy leaves the old text to compare with, so changed is set when the value really
  // differs.
  std::string copy = f.text;
  EditDateTime(copy, static_cast<int16_t>(form.window.x + f.x + 1), RowOf(form, f.y),
               Attr(form, kRoleSelect), Attr(form, kRoleWindow), f.kind == kFieldTime);
  if (copy != f.text) {
    f.text = copy;
    form.changed = 1;
  }
}

void ServeListRow(Form& form, int index) {
  const FormField& f = form.fields[index];
  const int16_t col = static_cast<int16_t>(form.window.x + f.x - 1);
  const int16_t row = RowOf(form, f.y);
  const int16_t width = static_cast<int16_t>(std::max(form.window.innerWidth - 2, 0));
  WriteBracketed(col, row, f.text, Attr(form, kRoleSelect), width, gScreen.selectionMarkerStyle);
  WaitKeyUpper();
  WriteBracketed(col, row, f.text, Attr(form, kRoleWindow), width, 0);
}

void ServeCurrent(Form& form) {
  const int cur = form.currentField;
  // A form without fields still has to wait for a key here, or FormRun would spin without input.
  if (!Valid(form, cur)) {
    WaitKeyUpper();
    return;
  }
  switch (form.fields[cur].kind) {
    case kFieldCheck:
    case kFieldRadio: ServeCheckOrRadio(form, cur); break;
    case kFieldText: ServeText(form, cur); break;
    case kFieldDate:
    case kFieldTime: ServeDateTime(form, cur); break;
    case kFieldListRow: ServeListRow(form, cur); break;
    default: WaitKeyUpper(); break;
  }
}

// Hot letters of field and group labels; the last match wins, groups after fields.
int HotKeyTarget(Form& form, int16_t key, int current, bool& clickMark) {
  // A letter that differs from the key means Alt was held. Inside a text field plain letters
  // belong to the text, so hot letters work there with Alt alone.
  const int16_t letter = LetterOfAltKey(key);
  const bool wasAlt = letter != key;
  const bool onText = Valid(form, current) && form.fields[current].kind == kFieldText;
  if (!wasAlt && onText) {
    // A character that ended the edit: the field was full, so the focus moves on.
    const bool typed = key >= 1 && key <= 255 && key != kBackspace && key != kTab &&
                       key != kCtrlEnter && key != kEnter && key != kEsc;
    if (!typed) return current;  // Left or Backspace at column 1, taps, unknown keys
    int n = Neighbour(form, current, 1);
    // As in TabTarget, a radio group is entered at its remembered radio so that arriving does not
    // alter the selection.
    if (form.fields[n].kind == kFieldRadio) {
      const int remembered = form.groups[form.fields[n].group].currentField;
      if (Focusable(form, remembered)) n = remembered;
    }
    form.cursorColumn = 1;
    return n;
  }
  const int16_t upper =
      (letter >= 1 && letter <= 255) ? UpperChar(static_cast<uint8_t>(letter)) : letter;
  int target = current;
  for (int i = 0; i <= form.lastField; ++i) {
    const int16_t hot = form.fields[i].label.hotKey;
    if (hot != 0 && (hot == upper || hot == key)) {
      target = i;
      // The mark makes FormStep treat the letter like a click, so a check box is toggled as well
      // as made current. A group's letter does not set it and just moves the focus.
      clickMark = true;
    }
  }
  for (const FieldGroup& g : form.groups) {
    if (g.label.hotKey != 0 && g.label.hotKey == upper && Valid(form, g.currentField)) {
      target = g.currentField;
    }
  }
  // Another field starts at its first column: the cursor column of the field left would
  // pad the new value with blanks.
  if (target != current) form.cursorColumn = 1;
  return target;
}

// A field moved to by key starts at its first column, as after Tab.
int StartOfOther(Form& form, int cur, int next) {
  if (next != cur) form.cursorColumn = 1;
  return next;
}

// Returns the field to make current and leaves the change itself to FormStep. The cases that open
// a pop-up or help return cur, so the focus stays put.
int ActOnKey(Form& form, int cur, bool& clickMark) {
  const int16_t key = gKeyboard.lastKey;
  if (!Valid(form, cur)) return cur;
  const FormField& f = form.fields[cur];
  switch (key) {
    case kTab:
    case kShiftTab: form.cursorColumn = 1; return TabTarget(form, cur, key == kTab ? 1 : -1);
    case kF1:
      if (form.window.helpButtonAdded) Help(form.window.helpKey);
      return cur;
    case kHome:
    case kPgUp:
    case kCtrlHome:
    case kCtrlPgUp: form.cursorColumn = 1; return GroupEnd(form, cur, false);
    case kEnd:
    case kPgDn:
    case kCtrlEnd:
    case kCtrlPgDn: form.cursorColumn = 1; return GroupEnd(form, cur, true);
    case kDown:
      if (f.kind == kFieldText && f.hasChoices) {
        ChoiceListPopup(form, static_cast<int16_t>(cur));
        return cur;
      }
      return StartOfOther(form, cur, UpDownTarget(form, cur, 1));
    case kUp: return StartOfOther(form, cur, UpDownTarget(form, cur, -1));
    default: break;
  }
  // Codes above 10000 stand for a group: 10250 gives (10250 - 10000) / 100 = 2. This test must
  // come before the one for fields, whose range also covers these values.
  if (key > 10000) {
    const int g = (key - 10000) / 100;
    if (g < kFormGroups && Valid(form, form.groups[g].currentField))
      return form.groups[g].currentField;
    return cur;
  }
  if (key > 1000) {
    // The same scheme for fields: 1350 gives index 3.
    const int i = (key - 1000) / 100;
    if (!Valid(form, i)) return cur;
    const FormField& c = form.fields[i];
    // A click in the field being edited counts from what it shows, scrolled or not.
    const int shift = i == form.currentField ? form.editOffset : 0;
    // ServeText puts the first character at window.x + f.x + 1, so this difference is the 1-based
    // column. With the window at 10 and the field at 5, a click on screen column 18 gives 3, or 7
    // when 4 characters are scrolled off.
    form.cursorColumn = c.kind == kFieldText
                            ? static_cast<int16_t>(gMouse.clickColumn - form.window.x - c.x + shift)
                            : 1;
    clickMark = true;
    // In an unscrolled field of width 8, column 9 is the closing bracket and column 10 the arrow.
    if (c.kind == kFieldText && c.hasChoices && form.cursorColumn == c.width + 2) {
      // The arrow of a field that was not current: its list, not the current field's.
      form.cursorColumn = 1;
      form.currentField = static_cast<int16_t>(i);
      ChoiceListPopup(form, static_cast<int16_t>(i));
    }
    return i;
  }
  if (key == 0) return cur;
  return HotKeyTarget(form, key, cur, clickMark);
}

// Setting result to -1 cancels the OK that was asked for and keeps FormRun looping with the
// rejected field current.
void Reject(Form& form, int index, int16_t message, int16_t& result) {
  if (form.currentField != index) form.editOffset = 0;
  form.currentField = static_cast<int16_t>(index);
  form.cursorColumn = 1;
  result = -1;
  ShowMessage(message, false);
}

// Text that is no number reads as 0 and is then clamped like one. With a range of 5 to 20, "25"
// becomes 20 and "abc" becomes 5, while " 7 " is left as typed.
void CorrectRange(Form& form, int index) {
  FormField& f = form.fields[index];
  int32_t n = 0;
  const bool number = ReadWholeNumber(f.text, n);
  // The upper bound is raised to at least the minimum because std::clamp is undefined when its
  // bounds are reversed.
  const int32_t m = std::clamp<int32_t>(n, f.minimum, std::max(f.minimum, f.maximum));
  if (number && m == n) return;
  f.text = IntToText(m, f.width).substr(0, kFieldTextMax);
  DrawField(form, index);
}

// Result 0 asks to accept, 1 to cancel and -1 to go on. Required fields are checked on accepting,
// choice lists in any case but cancelling, and ranges every time.
void Validate(Form& form, int16_t& result) {
  // Every field is judged by what was asked, so the first failing one ends up current.
  const int16_t asked = result;
  int choiceReject = -1;
  for (int i = form.lastField; i >= 0; --i) {
    FormField& f = form.fields[i];
    if (f.rangeFlag) CorrectRange(form, i);
    // An empty required field gets the one message that says why, not the list as well.
    const bool missing = asked == 0 && f.kind == kFieldText && (f.flags & kFieldRequired) &&
                         TrimRight(f.text).empty();
    if (missing) {
      Reject(form, i, msg::common::kRequiredField, result);
      // The list opens just for the field that ends up current. If field 4 fails its list and then
      // field 1 is empty but required, field 1 becomes current and no list must open.
      choiceReject = -1;
    } else if (asked != 1 && f.hasChoices && !InList(f.text, f.choices)) {
      Reject(form, i, msg::common::kNotAChoice, result);
      choiceReject = i;
    }
  }
  if (choiceReject >= 0 && choiceReject == form.currentField) {
    ChoiceListPopup(form, static_cast<int16_t>(choiceReject));
  }
}

}  // namespace

// The order matters: the key is read by ServeCurrent, ActOnKey picks the next field, and Validate
// may still overrule both that field and the result. The last drawing and the group values
// therefore come after it.
void FormStep(Form& form, int16_t& result) {
  result = -1;
  bool clickMark = false;
  // BuildZones makes the local zone list current. The earlier one has to be put back before
  // returning, both because this list dies with the step and because a pop-up's steps run inside a
  // step of the dialog below.
  ZoneList* previous = CurrentZones();
  ZoneList zones;
  BuildZones(form, zones);
  if (form.cursorColumn < 1) form.cursorColumn = 1;
  if (form.lastField >= 0 && !Valid(form, form.currentField)) form.currentField = 0;
  WindowDrawButtons(form.window, kNoHighlight);
  const int cur = form.currentField;
  // Recorded before the key is served, so that Tab, hot letters and clicks on a group label find
  // their way back to this field.
  if (Valid(form, cur))
    form.groups[form.fields[cur].group].currentField = static_cast<int16_t>(cur);
  if (ScrollToField(form, cur)) {
    FormDraw(form);
    // Scrolling has moved the rows, so the zones built above no longer match the screen.
    BuildZones(form, zones);
  }

  ServeCurrent(form);
  DrawStatusRow();
  WindowButtonForKey(form.window, result);

  int next = ActOnKey(form, cur, clickMark);
  if (clickMark && Valid(form, next)) {
    FormField& n = form.fields[next];
    // A click or hot letter on a check box acts like Space. On a list row that was already current
    // it acts like Enter when clickChooses is set; on another row it just moves there.
    if (n.kind == kFieldCheck) {
      gKeyboard.lastKey = kSpace;
      ToggleCheck(n);
      DrawCheckGlyph(form, next, kRoleWindow);
    } else if (n.kind == kFieldListRow && next == cur && form.clickChooses) {
      gKeyboard.lastKey = kEnter;
      result = 0;
    }
  }
  // Read again rather than taken from cur, because ActOnKey may already have moved the form to the
  // field whose arrow was clicked.
  const int before = form.currentField;
  if (next != before) form.editOffset = 0;
  form.currentField = static_cast<int16_t>(next);
  if (Valid(form, before) && before != next) DrawField(form, before);
  // Asked a second time because lastKey may have changed since: the block above stores Space or
  // Enter, and a pop-up leaves 0.
  WindowButtonForKey(form.window, result);

  Validate(form, result);
  if (Valid(form, form.currentField)) DrawField(form, form.currentField);
  ComputeGroupValues(form);
  SetCurrentZones(previous);
  gKeyboard.pendingCommand = 0;
}

void FormRun(Form& form, int16_t& result) {
  FormDraw(form);
  result = -1;
  do {
    FormStep(form, result);
  } while (result < 0);
}

int16_t RunDialog(Form& form) {
  int16_t result = -1;
  ScreenImage image;
  SaveScreen(image);
  FormRun(form, result);
  RestoreScreen(image);
  gKeyboard.pendingCommand = 0;
  return result;
}

// Shows the field's choices as list rows in a form of its own, one row below the field, and copies
// the chosen text back on result 0. Any other result leaves the field as it was.
void ChoiceListPopup(Form& form, int16_t field) {
  if (!Valid(form, field)) return;
  FormField& f = form.fields[field];
  Form list;
  FormInit(list, static_cast<int16_t>(form.window.x + f.x),
           static_cast<int16_t>(RowOf(form, f.y) + 1), 0, 0, nullptr, 0, "");
  // Scanned from the second character; a choice runs up to the next ";".
  const std::string& s = f.choices;
  int16_t row = 1;
  // With ";Red;Green;" the scan takes positions 1 to 3, then 5 to 9, and stops at 11. Text after
  // the last ";" is not offered.
  for (size_t start = 1; start < s.size();) {
    const size_t end = s.find(';', start);
    if (end == std::string::npos) break;
    FormAddField(list, kFieldListRow, 0, 2, row++, 0, 0, s.substr(start, end - start), kNoLabel, 0);
    start = end + 1;
  }
  WindowAddOkCancel(list.window, msg::common::kOk);
  // The list may hang below the dialog; what it covers there is not the form's to redraw.
  ScreenImage image;
  SaveScreen(image);
  int16_t result = -1;
  FormRun(list, result);
  RestoreScreen(image);
  if (result == 0 && Valid(list, list.currentField)) {
    const std::string chosen = list.fields[list.currentField].text.substr(0, kFieldTextMax);
    if (chosen != f.text) form.changed = 1;
    f.text = chosen;
  }
  FormDraw(form);
  // Clears the key that closed the list, or the dialog's own buttons would react to the same Enter
  // or Esc.
  gKeyboard.lastKey = 0;
  gKeyboard.pendingCommand = 0;
}

}  // namespace zk::ui
