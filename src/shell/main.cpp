#include "shell/game_loop.h"

int main()
{
    return RunGame();
}
