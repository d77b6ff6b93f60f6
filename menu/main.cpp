// ZKMRUN: the menu shell.
#include "menu/shell.h"

int main(int argc, char** argv) { return zk::menu::MenuMain(argc, argv); }
