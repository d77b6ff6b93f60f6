// ZKTRUN: the falling-blocks game.
#include "game/game.h"

int main(int argc, char** argv) { return zk::game::GameMain(argc, argv); }
