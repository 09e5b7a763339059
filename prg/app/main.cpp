// Program entry: the command line, then everything happens in Game::WinMain.
#include <cstdio>
#include <string>

#include "app/path_roots.h"
#include "app/program_entry.h"
#include "app/program_options.h"

int main(int argc, char** argv)
{
    Game::ProgramOptions options;
    std::string error;
    if (!Game::ParseProgramOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "qrvn: %s\n", error.c_str());
        Game::PrintProgramUsage(stderr);
        return Game::kUsageExitCode;
    }
    if (options.help) {
        Game::PrintProgramUsage(stdout);
        return 0;
    }
    if (!options.contentFolder.empty())
        Game::SetResourceFolder(options.contentFolder);
    return Game::WinMain();
}
