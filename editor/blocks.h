// Line blocks: marking, the clipboard, block commands and printing.
#pragma once
#include <cstdint>

#include "editor/layer.h"

namespace zk::editor {

// Mark 7 on every line from the block start to the block end; the block-marked flag.
void MarkRange();
// Every line unmarked, the flag cleared.
void Unmark();
// Shift+Down (down) and Shift+Up: the block grows or shrinks with the cursor.
void ExtendBlock(bool down);
// Ctrl+Space: the whole document.
void MarkAll();

// The clipboard ring at start; the clipboard file deleted at the end.
void ClipboardInit();
void ClipboardEnd();

// The block and print commands; false when command is none of them.
bool BlockCommand(int16_t command);

}  // namespace zk::editor
