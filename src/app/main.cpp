/*
 * Program entry: passes the command line to runGame and exits with its result.
 */
#include "app/game.h"

int main(int argc, char** argv)
{
    return frosk::runGame(argc, argv);
}
