// Pieces of the colour dialog shared between its files and reachable by tests.
#pragma once
#include "ui/colourdlg.h"
#include "ui/listbox.h"
#include "ui/layer.h"

namespace zk::ui {

// The sample screen inside the sample frame of a dialog window at (x, y); the cells of
// blinkRole (-1: none) blink.
void ColourSampleDraw(int x, int y, const ColourSet& set, int blinkRole);

// Ins in the set list: asks for a name (form at row formRow), appends the working set
// at the bottom, highlights it and saves the file.
void ColourSetInsert(ListBox& list, const ColourSet& working, int formRow);
// Del in the set list: user sets only, after the yes letter; saves the file.
void ColourSetDelete(ListBox& list);
// Appends a named set at the end of the list and highlights it; false when memory is short.
bool ColourSetAppend(ListBox& list, const std::string& name, const ColourSet& set);

}  // namespace zk::ui
