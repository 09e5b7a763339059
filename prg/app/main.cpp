// Program entry: everything happens in Game::WinMain.
#include "app/program_entry.h"

int main()
{
    return Game::WinMain();
}
