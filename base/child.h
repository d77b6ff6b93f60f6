// Running a DOS program from a full-screen program (the menu shell's editor, the installer's
// read-me): the console is handed over while it runs and taken back after.
#pragma once
#include <string>

#include "base/layer.h"

namespace zk::base {

// DOS error codes of RunChildProgram.
inline constexpr int kChildDone = 0;
inline constexpr int kChildNotFound = 2;
inline constexpr int kChildAccessDenied = 5;  // also: a file that is no program
inline constexpr int kChildNoMemory = 8;

// Runs program (a DOS path or name; without an extension COM, EXE, BAT are tried in the
// current directory and along PATH; a batch file runs through COMSPEC /C) with commandLine
// as its command tail, split into words as DOS programs split it. The child gets what is
// left of the memory budget, the current directories and the environment; the headless key
// script goes on in the child and comes back with what it did not read. Afterwards the
// current directories and the clock the child left are taken over; the caller restores its
// own screen. exitCode, when given, receives the child's exit code (0 unless the result is
// kChildDone).
int RunChildProgram(const std::string& program, const std::string& commandLine,
                    int* exitCode = nullptr);

}  // namespace zk::base
