// Form internals shared by the layout, drawing and stepping files, and reachable by tests.
#pragma once
#include <cstdint>
#include <string>

#include "base/mouse.h"
#include "ui/form.h"
#include "ui/layer.h"

namespace zk::ui::form_internal {

// "(DD.MM.YY)" or "(HH:MM)" in the country's format with the letters of common message 3.
std::string DateTimeHint(bool isTime);

uint8_t Attr(const Form& form, int role);
// The screen row of a body row y of the form (scrolled forms move it), and whether it shows.
int16_t RowOf(const Form& form, int y);
bool RowShown(const Form& form, int y);
// Clamps the shown body to the screen; the rest scrolls. Before drawing.
void FitToScreen(Form& form);
// Scrolls so that field index shows; true when it had to (the caller redraws).
bool ScrollToField(Form& form, int index);
// Draws one field with its label; focused uses role 4 for a current text field.
void DrawField(Form& form, int index);
void DrawCheckGlyph(const Form& form, int index, int role);
void DrawAllRadios(Form& form, int group);
// Mouse zones of the fields and group labels, then the window's; made current.
void BuildZones(Form& form, ZoneList& zones);
void ComputeGroupValues(Form& form);

// A ranged field's text as a whole number (leading and trailing blanks allowed);
// false, with n 0, when it does not read as one.
bool ReadWholeNumber(const std::string& text, int32_t& n);

}  // namespace zk::ui::form_internal
