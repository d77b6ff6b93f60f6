// ZKERUN: the text editor.
#include "editor/editor.h"

int main(int argc, char** argv) { return zk::editor::EditorMain(argc, argv); }
