// ZKNLSGEN: compiles the text source (default ZK.TXT) into one message file per section.
#include "nlsgen/nlsgen.h"

int main(int argc, char** argv) { return zk::nlsgen::NlsGenMain(argc, argv); }
