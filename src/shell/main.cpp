#include "shell/circuit_option.h"
#include "shell/game_loop.h"

int main(int argc, char **argv)
{
    const int refused = ApplyCircuitOption(argc, argv);
    if (refused != 0)
    {
        return refused;
    }
    return RunGame();
}
