// Writes the template game's content set into a folder that the game mounts
// as its resources (`qrvn --content FOLDER`; `scripts/run` does this on its
// own build tree). The folder must not exist yet, so that no file of an
// older set stays behind among the new ones.
//   template_content_builder FOLDER
// With --fighting-ghost it writes the variant in which the first mission's
// ghost fights from her spawn in room B, so that she can kill the player.
//   template_content_builder --fighting-ghost FOLDER
// With --movie-and-texts it writes the variant in which the first mission's
// start, after its cutscene, plays the mission's pre-rendered movie and
// shows a message and a full-window text for the player to read.
//   template_content_builder --movie-and-texts FOLDER
// With --ghost-encounters it writes the variant in which the first mission
// reserves the character bank's slots for ghosts and the stage's zone has a
// trace route for the ghost trace's SHADOW.
//   template_content_builder --ghost-encounters FOLDER
// With --ghost-lineup it writes the variant in which the first mission's
// start loads ghosts of groups E and F in place of room B's ghost and the
// companion and puts them side by side ahead of the player in room A.
//   template_content_builder --ghost-lineup FOLDER
// With --ghost-kinds it writes the variant in which the first mission's
// story puts ghosts of several kinds of groups C and D in room A, standing
// ahead of the player.
//   template_content_builder --ghost-kinds FOLDER
// With --saved-game it writes instead the template's saved game (the first
// mission at its check point, as the scene-flow tests continue it) into the
// game's user folder of the environment it runs in (XDG_DOCUMENTS_DIR or
// HOME), so that a program started there finds "load" at its title.
//   template_content_builder --saved-game
// With --replayed-game it writes the same saved game with the first
// mission's clear recorded, as when it is played again after its clear: what
// the clear opens (photo mode) is open.
//   template_content_builder --replayed-game
// With --equipped-game it writes the replayed game with the player where the
// save point saved her, holding the first mission's film and the Finder's
// lens part.
//   template_content_builder --equipped-game
// With --roaming-game it writes VOZI saved in room B's rain at a start point
// of no mission, with two map pins.
//   template_content_builder --roaming-game
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/os/file/user_folder.h"
#include "support/content/template_content.h"

namespace {

// The saved games, by option.
struct SavedGameOption {
    const char* option;
    const char* name;
    void (*write)(const std::string& userFolder);
};
constexpr SavedGameOption kSavedGames[] = {
    {"--saved-game", "saved", &testsupport::TemplateContent::WriteSavedGame},
    {"--replayed-game", "replayed", &testsupport::TemplateContent::WriteReplayedGame},
    {"--equipped-game", "equipped", &testsupport::TemplateContent::WriteEquippedGame},
    {"--roaming-game", "roaming", &testsupport::TemplateContent::WriteRoamingGame},
};

int WriteSavedGame(const SavedGameOption& game)
{
    std::string userFolder;
    if (!host::os::GetUserFolder(&userFolder)) {
        std::fprintf(stderr, "template_content_builder: no user folder (set HOME or XDG_DOCUMENTS_DIR)\n");
        return 1;
    }
    game.write(userFolder);
    std::printf("template %s game: %s\n", game.name, userFolder.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    for (const SavedGameOption& game : kSavedGames) {
        if (argc == 2 && std::strcmp(argv[1], game.option) == 0)
            return WriteSavedGame(game);
    }
    const bool ghostFights = argc == 3 && std::strcmp(argv[1], "--fighting-ghost") == 0;
    const bool movieAndTexts = argc == 3 && std::strcmp(argv[1], "--movie-and-texts") == 0;
    const bool ghostEncounters = argc == 3 && std::strcmp(argv[1], "--ghost-encounters") == 0;
    const bool ghostLineup = argc == 3 && std::strcmp(argv[1], "--ghost-lineup") == 0;
    const bool ghostKinds = argc == 3 && std::strcmp(argv[1], "--ghost-kinds") == 0;
    if (argc != 2 && !ghostFights && !movieAndTexts && !ghostEncounters && !ghostLineup && !ghostKinds) {
        std::fprintf(stderr,
                     "usage: template_content_builder [--fighting-ghost | --movie-and-texts | --ghost-encounters | "
                     "--ghost-lineup | --ghost-kinds] FOLDER | --saved-game | --replayed-game | --equipped-game | "
                     "--roaming-game\n");
        return 2;
    }
    const char* name = argv[argc - 1];
    const std::filesystem::path folder(name);
    std::error_code error;
    if (std::filesystem::exists(folder, error)) {
        std::fprintf(stderr, "template_content_builder: %s exists already\n", name);
        return 2;
    }
    testsupport::TemplateContent content(folder.string());
    content.SetGhostFights(ghostFights);
    content.SetStartPlaysMovieAndTexts(movieAndTexts);
    content.SetGhostEncounters(ghostEncounters);
    content.SetGhostLineup(ghostLineup);
    content.SetGhostKinds(ghostKinds);
    content.WriteAll();
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file())
            ++files;
    }
    if (error || files == 0) {
        std::fprintf(stderr, "template_content_builder: nothing written to %s\n", name);
        return 1;
    }
    std::printf("template content: %zu files in %s\n", files, name);
    return 0;
}
