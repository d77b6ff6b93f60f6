// COMMAND.COM: the command interpreter that runs the suite's batch files.
#include "shell/shell.h"

int main(int argc, char** argv) { return zk::shell::ShellMain(argc, argv); }
