// Program entry: the command line, then everything happens in Game::WinMain.
#include <cstdio>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/path_roots.h"
#include "app/program_entry.h"
#include "app/program_options.h"
#include "app/run_control/frame_stats.h"
#include "app/run_control/pad_script_player.h"
#include "host/media/ffmpeg_source_reader.h"
#include "host/media/source_reader.h"
#include "app/run_control/room_draw_record.h"

namespace {

int RefuseCommandLine(const std::string& error)
{
    std::fprintf(stderr, "qrvn: %s\n", error.c_str());
    return Game::kUsageExitCode;
}

}  // namespace

int main(int argc, char** argv)
{
    Game::ProgramOptions options;
    std::string error;
    if (!Game::ParseProgramOptions(argc, argv, &options, &error)) {
        RefuseCommandLine(error);
        Game::PrintProgramUsage(stderr);
        return Game::kUsageExitCode;
    }
    if (options.help) {
        Game::PrintProgramUsage(stdout);
        return 0;
    }

    // Everything the options name is read or opened before anything starts.
    std::unique_ptr<Game::PadScriptPlayer> padScript;
    if (!options.padScript.empty()) {
        Game::PadScript script;
        if (!Game::LoadPadScript(options.padScript, &script, &error))
            return RefuseCommandLine(error);
        padScript = std::make_unique<Game::PadScriptPlayer>(std::move(script));
    }
    std::unique_ptr<Game::FrameStats> stats;
    std::unique_ptr<Game::RoomDrawRecord> roomDraws;
    std::FILE* statsOut = nullptr;
    if (!options.statsFile.empty()) {
        statsOut = options.statsFile == "-" ? stderr : std::fopen(options.statsFile.c_str(), "w");
        if (statsOut == nullptr)
            return RefuseCommandLine("--stats: " + options.statsFile + " cannot be written");
        stats = std::make_unique<Game::FrameStats>();
        roomDraws = std::make_unique<Game::RoomDrawRecord>();
    }

    if (!options.contentFolder.empty())
        Game::SetResourceFolder(options.contentFolder);
    // The program decodes its movies; a file the decoders cannot read still
    // plays (briefly, black) and ends, so that no scene waits for it.
    host::media::SetSourceReaderFactory(&host::media::CreateDecodingSourceReader);
    Game::ApplicationOptions game;
    game.padScript = padScript.get();
    game.frameStats = stats.get();
    game.positionPasses = options.positionPasses;
    game.roomDraws = roomDraws.get();
    Game::EntryOptions entry;
    entry.gameOptions = &game;
    if (padScript != nullptr)
        padScript->Install();
    int result = Game::WinMain(entry);
    if (padScript != nullptr)
        padScript->Uninstall();
    if (padScript != nullptr && !padScript->GetFailure().empty()) {
        std::fprintf(stderr, "qrvn: the pad script failed: %s\n", padScript->GetFailure().c_str());
        result = Game::kPadScriptFailedExitCode;
    }
    if (stats != nullptr) {
        stats->Write(statsOut);
        roomDraws->Write(statsOut);
        if (statsOut != stderr)
            std::fclose(statsOut);
    }
    return result;
}
