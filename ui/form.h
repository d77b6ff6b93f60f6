// Dialog forms: fields on a window, grouped for keyboard movement, with a button row.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ui/window.h"
#include "ui/layer.h"

namespace zk::ui {

struct Menu;

// Field kinds.
inline constexpr int16_t kFieldStatic = 11;  // never focused by Tab or Down
inline constexpr int16_t kFieldCheck = 12;   // "[ ]", text "X" or blank
inline constexpr int16_t kFieldRadio = 13;   // "( )", text character 7 or blank
inline constexpr int16_t kFieldText = 14;
inline constexpr int16_t kFieldDate = 15;     // six digits YYMMDD
inline constexpr int16_t kFieldTime = 16;     // six digits HHMMSS
inline constexpr int16_t kFieldListRow = 17;  // a row of the choice list

// Text-field flags.
inline constexpr int16_t kFieldUpper = 1;      // upper-cased when editing ends
inline constexpr int16_t kFieldHidden = 2;     // one "*" per character
inline constexpr int16_t kFieldRequired = 4;   // the form cannot be confirmed while empty
inline constexpr int16_t kFieldDigits = 8;     // only 0 to 9 accepted
inline constexpr int16_t kFieldBrackets = 16;  // "[" and "]" around it (the form adds it)

// Room for the editor's sort dialog (24 fields and two more) and record form; zone codes
// (1001 + 100 x field) stay below the group codes.
inline constexpr int kFormFields = 48;
inline constexpr int kFormGroups = 11;
inline constexpr int kFieldTextMax = 79;  // a full DOS path
inline constexpr int kLabelTextMax = 79;
inline constexpr int16_t kNoLabel = -99;
inline constexpr int16_t kTabStopGroup = 10;  // every field of group 10 is a Tab stop of its own
inline constexpr uint8_t kRadioMark = 7;

struct FieldLabel {
  std::string text;            // at most 79 characters
  int16_t message = kNoLabel;  // -99: nothing is drawn
  int16_t hotPos = 0;          // hot-letter position in text, 0 for none
  int16_t hotKey = 0;          // upper-cased hot letter, 0 for none
  int16_t position = 0;        // label column relative to the field's column
  uint8_t hotChar = ' ';       // hot letter as written
};

struct FormField {
  int16_t kind = 0;
  int16_t x = 0, y = 0;   // relative to the window's top-left corner
  int16_t endColumn = 0;  // last column of field and label, relative to the window
  int16_t width = 0;      // text-field characters; 1 for check boxes and radio buttons
  int16_t flags = 0;
  int16_t group = 0;  // 0 to 10
  int16_t spare = 0;  // unused by the toolkit; free for callers
  int16_t minimum = 0, maximum = 0;
  uint8_t rangeFlag = 0;
  int16_t length = 0;  // text characters a text field holds; 0: its width
  std::string text;    // at most 79 characters
  FieldLabel label;
  // Kept as a copy, so a temporary choice string cannot dangle.
  bool hasChoices = false;
  std::string choices;  // ";A;B;C;"
};

struct FieldGroup {
  int16_t labelColumn = 0, labelRow = 0;
  int16_t rightEdge = 0;      // the largest end column of the group's fields
  int16_t currentField = -1;  // where Tab lands in this group
  FieldLabel label;
  // Check boxes: bit mask in field order; radio buttons: 1-based selected button, 0 none.
  int16_t value = 0;
};

struct Form {
  Window window;
  int16_t lastField = -1;    // index of the last added field, -1 when empty
  int16_t cursorColumn = 1;  // inside the focused text field, 1-based
  int16_t currentField = 0;
  uint8_t clickChooses = 1;
  uint8_t spare = 0;
  uint8_t changed = 0;  // the user changed a text, date or time field
  // A form taller than the screen shows the body rows from scroll + 1 on; contentHeight is
  // the body the fields need, window.bodyHeight what is shown.
  int16_t scroll = 0;
  int16_t contentHeight = 0;
  int16_t editOffset = 0;  // characters of the current text field scrolled off its left
  std::array<FormField, kFormFields> fields{};
  std::array<FieldGroup, kFormGroups> groups{};
};

// WindowInit with the same arguments, then an empty form (click-chooses on).
void FormInit(Form& form, int16_t x, int16_t y, int16_t width, int16_t height, Menu* parentMenu,
              int16_t parentItemId, const std::string& helpKey);

// Appends a field and lays it out; one past kFormFields is ignored. x 999 repeats the previous
// field's x, y 999 takes the previous y + 1. labelMessage -99: no label; a negative
// labelPosition puts the label left of the field, filled with dots up to it.
void FormAddField(Form& form, int16_t kind, int16_t group, int16_t x, int16_t y, int16_t width,
                  int16_t flags, const std::string& text, int16_t labelMessage,
                  int16_t labelPosition);

// On the last added field: its text is corrected into minimum..maximum on every step.
void FormSetRange(Form& form, int16_t minimum, int16_t maximum);
// On the last added text field: it holds up to length characters (at most 79, at least its
// width), scrolling sideways inside its width; for paths in narrow dialogs.
void FormSetLength(Form& form, int16_t length);
// On the last added field: the value must be one of the choices; Down opens the list.
void FormSetChoices(Form& form, const std::string& choiceString);
// A second click on the current list row confirms the form.
void FormSetClickChooses(Form& form, bool on);
// The group's label at (column, row) relative to the window.
void FormSetGroupLabel(Form& form, int16_t group, int16_t column, int16_t row,
                       int16_t labelMessage);

// "X" or a blank: the initial text of a check box.
std::string CheckText(bool ticked);

// The window, then every field kind by kind, then the group labels.
void FormDraw(Form& form);
// One key's worth of interaction; result -1 while the form runs, else the button's result.
void FormStep(Form& form, int16_t& result);
// FormDraw, then FormStep while the result is negative.
void FormRun(Form& form, int16_t& result);
// FormRun over the screen, which is put back after; keys pressed inside the dialog never
// leave a command for the main loop. The button's result.
int16_t RunDialog(Form& form);

// The pop-up list of the choices of field index, directly below it; a confirmed row
// becomes the field's text. The calling form is redrawn.
void ChoiceListPopup(Form& form, int16_t field);

}  // namespace zk::ui
