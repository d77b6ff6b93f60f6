// The one-column scroll bar shared by list boxes and text windows.
#pragma once
#include <cstdint>

#include "base/mouse.h"
#include "ui/layer.h"

namespace zk::ui {

// The zone key of a scroll bar's thumb: a press there starts a drag.
inline constexpr int16_t kThumbZone = -366;

struct ScrollBar {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  int16_t changed = -1;  // set to -1 by initialisation and every position change
  int16_t thumb = -1;    // thumb offset below the top arrow; -1: no thumb
  int16_t colour = 0;
};

void ScrollBarInit(ScrollBar& bar, int colour);
void ScrollBarPlace(ScrollBar& bar, int left, int top, int right, int bottom);
void ScrollBarSetPosition(ScrollBar& bar, int above, int below);
void ScrollBarDraw(const ScrollBar& bar);
void ScrollBarZones(const ScrollBar& bar, ZoneList& zones);
void ScrollBarMoveZones(const ScrollBar& bar, ZoneList& zones);

// One step of thumb dragging, at the pointer of the last poll. first: the first step of a
// drag (always reports). Returns true when the thumb moved; fraction then holds offset /
// track length.
bool ScrollBarDrag(ScrollBar& bar, bool first, double& fraction);

}  // namespace zk::ui
