#include "app/program_options.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace Game {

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
               "                     (see the README for its lines)\n"
               "  --stats FILE       at exit write the frame count, the update and render\n"
               "                     processor times per frame and the arenas' peaks to\n"
               "                     FILE (\"-\": to the log)\n"
               "  --help             print this and stop\n",
               out);
}

}  // namespace Game
