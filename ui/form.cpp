// Dialog forms: records, field layout, drawing and mouse zones.
#include "ui/form.h"

#include <algorithm>

#include "base/datetime.h"
#include "base/keyboard.h"
#include "base/messages.h"
#include "base/screen.h"
#include "base/strings.h"
#include "ui/form_internal.h"
#include "ui/layer.h"
#include "msg/common.h"

namespace zk::ui {

using namespace form_internal;

namespace {

// Clears the label first, so a message of kNoLabel leaves empty text that WriteLabel skips. The
// hot position counts from 1 and is accepted only inside the shortened text; otherwise hotKey
// stays 0, no letter is highlighted and a group label gets no mouse zone.
void SetLabel(FieldLabel& label, int16_t message, int16_t position) {
  label = FieldLabel{};
  label.message = message;
  label.position = position;
  if (message == kNoLabel) return;
  label.text = MessageText(message).substr(0, kLabelTextMax);
  int16_t hot = MessageHotKey(message);
  if (hot >= 1 && hot <= static_cast<int>(label.text.size())) {
    label.hotPos = hot;
    label.hotChar = static_cast<uint8_t>(label.text[hot - 1]);
    label.hotKey = UpperChar(label.hotChar);
  }
}

// For text, check and radio fields this is the distance from x to the closing bracket, not the
// number of columns: a text field of width 2 at x 25 ends at 28, and "[ ]" with width 1 ends two
// columns after its start.
int16_t OwnWidth(const FormField& f) {
  switch (f.kind) {
    case kFieldText:
    case kFieldCheck:
    case kFieldRadio: return static_cast<int16_t>(f.width + 1);
    case kFieldDate: return 9;
    case kFieldTime: return 6;
    default: return static_cast<int16_t>(f.text.size());
  }
}

// Pads the label until the hint starts 12 columns right of the field's x. The padding can run
// across the field itself, which is why DrawField writes the label before the value. A field
// without a label message still receives its hint.
void AddHint(FormField& f) {
  FieldLabel& l = f.label;
  while (static_cast<int>(l.text.size()) + l.position < 12) l.text += ' ';
  l.text += DateTimeHint(f.kind == kFieldTime);
  if (l.text.size() > static_cast<size_t>(kLabelTextMax)) l.text.resize(kLabelTextMax);
}

// Completes the label text, then widens the group and the window to hold the field. It needs the
// label from SetLabel, and it only ever enlarges the window, so the size given to FormInit is a
// minimum.
void Layout(Form& form, int index) {
  FormField& f = form.fields[index];
  FieldLabel& l = f.label;
  // A negative position counts columns to the left of the field. With position -23, a label of 8
  // letters gets 15 dots, and the last dot lies directly before the field.
  if (l.position < 0 && l.message != kNoLabel) {
    while (static_cast<int>(l.text.size()) + l.position < 0) l.text += '.';
  }
  if (f.kind == kFieldDate || f.kind == kFieldTime) AddHint(f);
  const int end =
      std::max<int>(f.x + OwnWidth(f), f.x + l.position + static_cast<int>(l.text.size()) - 1);
  f.endColumn = static_cast<int16_t>(end);

  FieldGroup& g = form.groups[f.group];
  g.rightEdge = std::max(g.rightEdge, f.endColumn);
  // The first field of a group becomes its Tab target, unless FormAddField has already chosen a
  // marked radio button.
  if (g.currentField < 0) g.currentField = static_cast<int16_t>(index);
  // All fields of the group so far take the widest end column, so their click zones end in the
  // same column; later fields repeat this when they are added.
  for (int i = 0; i <= index; ++i) {
    if (form.fields[i].group == f.group) form.fields[i].endColumn = g.rightEdge;
  }
  Window& w = form.window;
  w.innerWidth = std::max<int16_t>(w.innerWidth, static_cast<int16_t>(f.endColumn + 1));
  w.bodyHeight = std::max(w.bodyHeight, f.y);
  form.contentHeight = std::max(form.contentHeight, f.y);
}

void WriteLabel(const Form& form, const FieldLabel& l, int column, int row) {
  if (l.text.empty()) return;
  WriteAt(static_cast<int16_t>(column), static_cast<int16_t>(row), l.text, Attr(form, kRoleWindow));
  // The hot letter is written a second time over the finished label, in its own colour.
  if (l.hotKey != 0) {
    WriteAt(static_cast<int16_t>(column + l.hotPos - 1), static_cast<int16_t>(row),
            std::string(1, static_cast<char>(l.hotChar)), Attr(form, kRoleHot));
  }
}

// Returns exactly width characters from offset on. The stars replace characters before the padding
// is added, so a hidden "ABC" in width 5 shows as three stars and two blanks.
std::string ShownText(const FormField& f, int offset) {
  std::string s = offset < static_cast<int>(f.text.size())
                      ? f.text.substr(offset, std::max<int>(f.width, 0))
                      : "";
  if (f.flags & kFieldHidden) s.assign(s.size(), '*');
  s.resize(std::max<int>(f.width, 0), ' ');
  return s;
}

}  // namespace

namespace form_internal {

// Formats a sample date or time and replaces its digit pairs by letters of the message, so the
// hint follows the order and separators of FormatDateTime. If the sample comes out as 22.11.99 and
// the letters begin YYMMDD, the hint is (DD.MM.YY).
std::string DateTimeHint(bool isTime) {
  std::string shown = FormatDateTime(isTime ? "221100" : "991122", isTime);
  std::string letters = MessageText(msg::common::kFormatLine);
  // Exactly ten letters make each substr below valid, up to the minutes pair at offset 8, even
  // when the message is shorter.
  letters.resize(10, ' ');
  // Pairs of letters by the sample's digits: 9 year, 1 month, 2 day; 2 hours, 1 minutes.
  auto pairOf = [&](char digit) -> int {
    if (isTime) return digit == '2' ? 6 : (digit == '1' ? 8 : -1);
    return digit == '9' ? 0 : (digit == '1' ? 2 : (digit == '2' ? 4 : -1));
  };
  std::string out;
  for (size_t i = 0; i < shown.size(); ++i) {
    int p = pairOf(shown[i]);
    // Two equal digits are consumed together as one pair; separators and digits without a meaning,
    // such as the zeros of the time sample, are copied unchanged.
    if (p >= 0 && i + 1 < shown.size() && shown[i + 1] == shown[i]) {
      out += letters.substr(p, 2);
      ++i;
    } else {
      out += shown[i];
    }
  }
  std::string hint = "(" + out + ")";
  if (hint.size() > 10) hint.resize(10);
  return hint;
}

uint8_t Attr(const Form& form, int role) {
  return static_cast<uint8_t>(form.window.colours[role] & 0xFF);
}

// Body rows count from 1, just below the window's top row. With the window at row 2 and scroll 5,
// field row 12 lands on screen row 9.
int16_t RowOf(const Form& form, int y) {
  return static_cast<int16_t>(form.window.y + y - form.scroll);
}

// Only a form that scrolls hides rows: any other draws where its fields say.
bool RowShown(const Form& form, int y) {
  if (form.contentHeight <= form.window.bodyHeight) return true;
  const int shown = y - form.scroll;
  return shown >= 1 && shown <= form.window.bodyHeight;
}

// Can be repeated safely for the layout: contentHeight keeps the full need while bodyHeight is cut
// to the screen, so a later call with more rows enlarges the body again. With 25 rows and a foot
// of 1, at most 20 body rows are shown.
void FitToScreen(Form& form) {
  Window& w = form.window;
  form.contentHeight = std::max(form.contentHeight, w.bodyHeight);
  // Rows 2 to screen rows - 2 (the menu bar and the message row stay visible).
  const int maxBody = std::max(3, gScreen.rows - 4 - gScreen.footHeight);
  if (form.contentHeight <= maxBody) {
    w.bodyHeight = form.contentHeight;
    form.scroll = 0;
    return;
  }
  w.bodyHeight = static_cast<int16_t>(maxBody);
  // A scrolling form fills those rows, so it starts on row 2 however it was placed.
  w.y = 2;
  // Keeps the last page full: 30 rows of content in a body of 20 allow a scroll of 0 to 10.
  form.scroll = static_cast<int16_t>(std::clamp<int>(form.scroll, 0, form.contentHeight - maxBody));
}

// Scrolls by the smallest amount that shows the field: with a body of 20 and scroll 0, row 23
// needs scroll 3. True means the scroll moved and what is on screen no longer matches it; a bad
// index or a form that fits gives false.
bool ScrollToField(Form& form, int index) {
  if (index < 0 || index > form.lastField || form.contentHeight <= form.window.bodyHeight)
    return false;
  const int y = form.fields[index].y, body = form.window.bodyHeight;
  int scroll = form.scroll;
  if (y - scroll < 1) scroll = y - 1;
  if (y - scroll > body) scroll = y - body;
  scroll = std::clamp(scroll, 0, form.contentHeight - body);
  if (scroll == form.scroll) return false;
  form.scroll = static_cast<int16_t>(scroll);
  return true;
}

// The mark is the first character of the field's text, placed between the brackets; empty text
// leaves the blank.
void DrawCheckGlyph(const Form& form, int index, int role) {
  const FormField& f = form.fields[index];
  if (!RowShown(form, f.y)) return;
  std::string glyph = f.kind == kFieldRadio ? "( )" : "[ ]";
  if (!f.text.empty()) glyph[1] = f.text[0];
  WriteAt(static_cast<int16_t>(form.window.x + f.x), RowOf(form, f.y), glyph, Attr(form, role));
}

void DrawAllRadios(Form& form, int group) {
  for (int i = 0; i <= form.lastField; ++i) {
    const FormField& f = form.fields[i];
    if (f.kind == kFieldRadio && f.group == group) DrawCheckGlyph(form, i, kRoleWindow);
  }
}

void DrawField(Form& form, int index) {
  FormField& f = form.fields[index];
  if (!RowShown(form, f.y)) return;
  const int wx = form.window.x;
  const int16_t row = RowOf(form, f.y);
  WriteLabel(form, f.label, wx + f.x + f.label.position, row);
  // Only a text field is drawn as focused here. editOffset belongs to the current field, so the
  // other text fields are shown from their first character.
  const bool focused = index == form.currentField && f.kind == kFieldText;
  const uint8_t attr = Attr(form, focused ? kRoleSelect : kRoleWindow);
  const int16_t col = static_cast<int16_t>(wx + f.x);
  switch (f.kind) {
    case kFieldStatic: WriteAt(col, row, f.text, attr); break;
    case kFieldListRow:
      WriteAt(col, row, f.text, attr);
      // A list row is clickable across the whole window. This is set while drawing, so BuildZones
      // has to run after the row was drawn to see it.
      f.endColumn = form.window.innerWidth;
      break;
    case kFieldCheck:
    case kFieldRadio: DrawCheckGlyph(form, index, kRoleWindow); break;
    case kFieldText:
      WriteAt(col, row, "[" + ShownText(f, focused ? form.editOffset : 0) + "]", attr);
      if (f.hasChoices) {
        WriteAt(static_cast<int16_t>(col + f.width + 2), row, std::string(1, '\x19'),
                Attr(form, kRoleWindow));
      }
      break;
    case kFieldDate:
    case kFieldTime: DrawDateTime(col, row, f.text, attr, true, f.kind == kFieldTime); break;
    default: break;
  }
}

// Turns the visible rows into mouse zones that deliver key codes. Field i gives 1001 + 100 * i, so
// the highest field, 47, gives 5701 and stays below the group codes, which start at 10001.
// Positions depend on the scroll, so the zones must be rebuilt after it changes.
void BuildZones(Form& form, ZoneList& zones) {
  ZoneListClear(zones);
  const int wx = form.window.x;
  for (int i = 0; i <= form.lastField; ++i) {
    const FormField& f = form.fields[i];
    if (!RowShown(form, f.y)) continue;
    int left = f.x;
    // A label on the left belongs to the click area, so it starts at the label's first column.
    if (f.label.position < 0 && !f.label.text.empty()) left = f.x + f.label.position;
    if (f.kind == kFieldListRow) left = f.x - 1;
    const int16_t row = RowOf(form, f.y);
    // The arrow first: a group's equal right edge may run over it. Down acts on the
    // current field, so another field's arrow gives that field's click instead.
    if (f.hasChoices) {
      // This must match the column where DrawField puts the arrow, directly after the closing
      // bracket.
      const int16_t arrow = static_cast<int16_t>(wx + f.x + f.width + 2);
      ZoneAdd(zones, arrow, row, arrow, row,
              i == form.currentField ? kDown : static_cast<int16_t>(1001 + 100 * i));
    }
    ZoneAdd(zones, static_cast<int16_t>(wx + left), row, static_cast<int16_t>(wx + f.endColumn),
            row, static_cast<int16_t>(1001 + 100 * i));
  }
  for (int g = 0; g < kFormGroups; ++g) {
    const FieldGroup& grp = form.groups[g];
    if (grp.label.hotKey == 0 || !RowShown(form, grp.labelRow)) continue;
    const int16_t row = RowOf(form, grp.labelRow);
    ZoneAdd(zones, static_cast<int16_t>(wx + grp.labelColumn), row,
            static_cast<int16_t>(wx + grp.rightEdge), row, static_cast<int16_t>(10001 + 100 * g));
  }
  WindowZones(form.window, zones);
}

// Derives each group's value from the field texts. Check boxes count bits in field order, so
// ticking the first and third of three gives 5; radio buttons count from 1, so the second gives 2.
// Other kinds take no bit or number. Both share one value, so a group should hold just one of the
// two kinds.
void ComputeGroupValues(Form& form) {
  for (int g = 0; g < kFormGroups; ++g) {
    int value = 0, bit = 0, radio = 0;
    for (int i = 0; i <= form.lastField; ++i) {
      const FormField& f = form.fields[i];
      if (f.group != g) continue;
      if (f.kind == kFieldCheck) {
        if (!f.text.empty() && f.text[0] != ' ') value |= 1 << bit;
        ++bit;
      } else if (f.kind == kFieldRadio) {
        ++radio;
        if (!f.text.empty() && static_cast<uint8_t>(f.text[0]) == kRadioMark) value = radio;
      }
    }
    form.groups[g].value = static_cast<int16_t>(value);
  }
}

// Accepts blanks around an optionally signed number: " -12 " gives -12. Blank text, a sign alone
// or trailing characters as in "12A" return false, with n left at 0.
bool ReadWholeNumber(const std::string& text, int32_t& n) {
  n = 0;
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool negative = false;
  if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The cap is applied at every digit, so a long row of digits cannot overflow; 99999999 gives
    // 1000000.
    v = std::min<int64_t>(v * 10 + (text[i] - '0'), 1000000);  // far past any 16-bit range
  }
  if (text.find_first_not_of(' ', i) != std::string::npos) return false;
  n = static_cast<int32_t>(negative ? -v : v);
  return true;
}

}  // namespace form_internal

void FormInit(Form& form, int16_t x, int16_t y, int16_t width, int16_t height, Menu* parentMenu,
              int16_t parentItemId, const std::string& helpKey) {
  WindowInit(form.window, x, y, width, height, parentMenu, parentItemId, helpKey);
  form.lastField = -1;
  form.cursorColumn = 1;
  form.currentField = 0;
  form.clickChooses = 1;
  form.spare = 0;
  form.changed = 0;
  form.scroll = 0;
  // Must come after WindowInit, which prepares the body height read here.
  form.contentHeight = form.window.bodyHeight;
  form.editOffset = 0;
  form.fields.fill(FormField{});
  form.groups.fill(FieldGroup{});
}

void FormAddField(Form& form, int16_t kind, int16_t group, int16_t x, int16_t y, int16_t width,
                  int16_t flags, const std::string& text, int16_t labelMessage,
                  int16_t labelPosition) {
  // A full form drops the field without a sign to the caller, and lastField stays where it was.
  if (form.lastField >= kFormFields - 1) return;
  const int index = form.lastField + 1;
  const FormField* prev = index > 0 ? &form.fields[index - 1] : nullptr;
  FormField& f = form.fields[index];
  f = FormField{};
  f.kind = kind;
  f.group = std::clamp<int16_t>(group, 0, kFormGroups - 1);
  // On the first field there is nothing to repeat, so 999 gives column 1 or row 1.
  f.x = x == 999 ? (prev ? prev->x : 1) : x;
  f.y = y == 999 ? static_cast<int16_t>(prev ? prev->y + 1 : 1) : y;
  f.width = width;
  f.flags = flags;
  f.text = text.substr(0, kFieldTextMax);
  form.lastField = static_cast<int16_t>(index);
  // The button marked at the start becomes the group's Tab target, replacing an earlier button
  // that Layout had entered as the first.
  if (kind == kFieldRadio && f.text.size() == 1 && static_cast<uint8_t>(f.text[0]) == kRadioMark) {
    form.groups[f.group].currentField = static_cast<int16_t>(index);
  }
  SetLabel(f.label, labelMessage, labelPosition);
  Layout(form, index);
}

void FormSetRange(Form& form, int16_t minimum, int16_t maximum) {
  if (form.lastField < 0) return;
  FormField& f = form.fields[form.lastField];
  f.minimum = minimum;
  f.maximum = maximum;
  f.rangeFlag = 1;
}

// The limits are the field's own width and 79: with width 20, a length of 200 becomes 79 and one
// of 10 becomes 20.
void FormSetLength(Form& form, int16_t length) {
  if (form.lastField < 0) return;
  FormField& f = form.fields[form.lastField];
  f.length = static_cast<int16_t>(std::clamp<int>(length, f.width, kFieldTextMax));
}

void FormSetChoices(Form& form, const std::string& choiceString) {
  if (form.lastField < 0) return;
  FormField& f = form.fields[form.lastField];
  f.hasChoices = true;
  f.choices = choiceString;
}

void FormSetClickChooses(Form& form, bool on) { form.clickChooses = on ? 1 : 0; }

// The label is drawn at its own column, so the position passed to SetLabel plays no part in
// WriteLabel. A group number out of range is ignored.
void FormSetGroupLabel(Form& form, int16_t group, int16_t column, int16_t row,
                       int16_t labelMessage) {
  if (group < 0 || group >= kFormGroups) return;
  FieldGroup& g = form.groups[group];
  g.labelColumn = column;
  g.labelRow = row;
  SetLabel(g.label, labelMessage, 1);
}

std::string CheckText(bool ticked) { return ticked ? "X" : " "; }

void FormDraw(Form& form) {
  // The height and scroll must be settled before the frame is drawn, since every row below is
  // computed from them.
  FitToScreen(form);
  WindowDraw(form.window);
  // The loop relies on the field kinds being consecutive numbers from kFieldStatic to
  // kFieldListRow; a new kind outside that range would not be drawn.
  for (int16_t kind = kFieldStatic; kind <= kFieldListRow; ++kind) {
    for (int i = 0; i <= form.lastField; ++i) {
      if (form.fields[i].kind == kind) DrawField(form, i);
    }
  }
  for (const FieldGroup& g : form.groups) {
    if (RowShown(form, g.labelRow))
      WriteLabel(form, g.label, form.window.x + g.labelColumn, RowOf(form, g.labelRow));
  }
  if (form.contentHeight > form.window.bodyHeight) {
    // Arrows on the right frame tell that rows lie above or below.
    const int16_t right = static_cast<int16_t>(form.window.x + form.window.innerWidth + 1);
    const uint8_t attr = Attr(form, kRoleWindow);
    if (form.scroll > 0) WriteAt(right, static_cast<int16_t>(form.window.y + 1), "\x18", attr);
    // With 30 rows of content and a body of 20, the lower arrow disappears once the scroll reaches
    // 10.
    if (form.scroll + form.window.bodyHeight < form.contentHeight) {
      WriteAt(right, static_cast<int16_t>(form.window.y + form.window.bodyHeight), "\x19", attr);
    }
  }
}

}  // namespace zk::ui
