// ZKINST: the installer.
#include "install/install.h"

int main(int argc, char** argv) { return zk::install::InstallMain(argc, argv); }
