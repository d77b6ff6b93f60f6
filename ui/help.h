// The help viewer: a list box over the program's and the common help files.
#pragma once
#include <string>

#include "ui/layer.h"

namespace zk::ui {

struct ListBox;

struct HelpState {
  std::string topicKey;    // at most 4 characters
  bool indexNext = false;  // the next load shows the index
  bool firstLoad = true;
  std::string line;  // line buffer
};

// F1 anywhere: the topic page for topicKey, the index when it is empty,
// the about box for "*SYS".
void Help(const std::string& topicKey);

// Fills the list with the index or the topic of state, then flips indexNext.
void HelpLoad(ListBox& list, HelpState& state);

}  // namespace zk::ui
