// The menu log stamp: one line YYMMDDHHMM + first word for a menu entry's usage log.
#pragma once
#include <string>

#include "platform/dos.h"
#include "menulog/layer.h"

namespace zk::menulog {

// The first word of the command tail (argv[1..] joined by blanks); words end at blanks and
// control characters, as DOS splits them.
std::string LogWord(int argc, char** argv);

// The stamp line without its line end: ten digits, then the word.
std::string LogStamp(const dos::DateTime& now, const std::string& word);

}  // namespace zk::menulog
