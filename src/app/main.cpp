#include "app/layoutDump.hpp"
#include "app/shell.hpp"

int main(int, char**)
{
    // The end-to-end tests ask the game where its menus lie and what a save holds.
    if (const int status = printRequestedDump(); status >= 0) return status;
    return runGame();
}
