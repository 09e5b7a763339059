#include "app/program_options.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace Game {
namespace {

// A bound that keeps the pass count far from overflow; a run at 60 passes a
// second logs at least every few hours.
constexpr long kMaxPositionPasses = 1000000;

}  // namespace

bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions* options, std::string* error)
{
    *options = ProgramOptions{};
    for (int n = 1; n < argc; ++n) {
        const std::string_view option = argv[n];
        if (option == "--help" || option == "-h") {
            options->help = true;
        } else if (option == "--content") {
            if (n + 1 >= argc) {
                *error = "--content needs a folder";
                return false;
            }
            std::error_code failure;
            const std::filesystem::path folder = std::filesystem::absolute(argv[++n], failure);
            if (failure || !std::filesystem::is_directory(folder, failure)) {
                *error = std::string("--content: ") + argv[n] + " is not a folder";
                return false;
            }
            options->contentFolder = folder.lexically_normal().string();
        } else if (option == "--pad-script" || option == "--stats") {
            if (n + 1 >= argc || argv[n + 1][0] == '\0') {
                *error = std::string(option) + " needs a file";
                return false;
            }
            (option == "--stats" ? options->statsFile : options->padScript) = argv[++n];
        } else if (option == "--log-position") {
            char* end = nullptr;
            const long passes = n + 1 < argc ? std::strtol(argv[n + 1], &end, 10) : 0;
            if (n + 1 >= argc || end == argv[n + 1] || *end != '\0' || passes < 1 || passes > kMaxPositionPasses) {
                *error = "--log-position needs a number of passes (1 to 1000000)";
                return false;
            }
            options->positionPasses = static_cast<int>(passes);
            ++n;
        } else {
            *error = std::string("unknown option ") + argv[n];
            return false;
        }
    }
    return true;
}

void PrintProgramUsage(std::FILE* out)
{
    std::fputs("usage: qrvn [options]\n"
               "  --content FOLDER   run on the content in FOLDER (its files as the game's\n"
               "                     resource folder holds them) instead of the executable's\n"
               "                     binary/ folder\n"
               "  --pad-script FILE  play the timed pad input of FILE as the first gamepad\n"
               "                     (docs/running-the-game.md gives its lines)\n"
               "  --stats FILE       at exit write to FILE (\"-\": to the log) the frames\n"
               "                     updated and drawn, the update and render processor\n"
               "                     times per frame, the arenas' peaks, the draws and\n"
               "                     dispatches of each pass per frame, the primitives\n"
               "                     drawn, the refused draws, the effects queued per\n"
               "                     frame and, for each room the player stood in, the\n"
               "                     models drawn per frame, the rain drops and the draws\n"
               "                     of each pass (docs/running-the-game.md tells each\n"
               "                     line)\n"
               "  --log-position N   every N update passes log the player's position and\n"
               "                     room\n"
               "  --help, -h         print this and stop\n",
               out);
}

}  // namespace Game
