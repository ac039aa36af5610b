/*
 * Ignores the command line and exits with whatever status runGame returns.
 */
#include "app/shell.hpp"

int main(int, char**)
{
    return runGame();
}
