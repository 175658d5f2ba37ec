// Compiled with the components' include path: the engine is not on it, so this must not compile.
#include "engine/world.h"

int main() { return 0; }
