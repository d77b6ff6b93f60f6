// ZKFRUN: the file manager.
#include "filer/filer.h"

int main(int argc, char** argv) { return zk::filer::FilerMain(argc, argv); }
