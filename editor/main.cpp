// ZKERUN: the text editor.
#include "editor/editor.h"
#include "editor/layer.h"

int main(int argc, char** argv) { return zk::editor::EditorMain(argc, argv); }
