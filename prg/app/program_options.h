// The program's command line. Every option is parsed before anything
// starts: an unknown option or one without its value stops the program with
// a message and exit code 2, before the single-instance lock or a window.
#pragma once
#include <cstdio>
#include <string>

namespace Game {

// The exit code of a command line that cannot be run.
constexpr int kUsageExitCode = 2;

struct ProgramOptions {
    // A host folder mounted as "RES:" in place of the executable's "binary"
    // sub-folder; empty: that sub-folder.
    std::string contentFolder;
    // A pad script (pad_script.h) played as the first gamepad; empty: none.
    std::string padScript;
    // Where the frame figures go at exit ("-": the log); empty: nowhere.
    std::string statsFile;
    // Every this many update passes the player's position goes to the log;
    // 0: never.
    int positionPasses = 0;
    // Print the options and stop.
    bool help = false;
};

// Parses argv[1..argc-1] into `options`. False with the reason in `error`
// for an unknown option, an option without its value, or a content folder
// that is not a folder. The files named are not opened here.
bool ParseProgramOptions(int argc, const char* const* argv, ProgramOptions* options, std::string* error);

// The options, one line each, as `qrvn --help` prints them.
void PrintProgramUsage(std::FILE* out);

}  // namespace Game
