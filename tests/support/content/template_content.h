// The template game: a small content set of every kind of file the running
// game reads, written by the project's own writers into a host folder that is
// mounted as "RES:" (and a save file into the user folder). Each file is small
// and valid for the reader the game uses for it. The scene-flow tests write
// it into their temporary folder; tools/template_content_builder writes it
// for `scripts/run`. Every area of the set is written by a function of its
// own (one source file each), and the same inputs always give the same bytes.
//
// Thread rules: one thread at a time; nothing here touches the game's state
// except WriteSaveFile (the option manager's defaults).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TemplateContent {
public:
    // `resourceFolder`: the host folder that is (or will be) "RES:".
    explicit TemplateContent(std::string resourceFolder);

    // Every area below.
    void WriteAll();
    // The content variant in which the first mission's ghost fights from
    // her spawn in room B (she turns on the player and rushes her) instead
    // of standing until shot: what the death route needs. Set before
    // writing; by default she stands.
    void SetGhostFights(bool fights) { m_ghostFights = fights; }
    // The content variant in which the first mission's start, once its
    // opening cutscene has played, plays the mission's pre-rendered movie
    // and then shows a tutorial line with a button icon and a document of
    // two pages, each read before play goes on: what the event route
    // needs. Set before writing; by default the start plays the cutscene
    // alone.
    void SetStartPlaysMovieAndTexts(bool extras) { m_movieAndTexts = extras; }
    // The content variant in which the first mission asks for the character
    // bank set that reserves slots for ghosts, and the start gives the
    // stage's zone a trace route, a path of the route graph, and loads the
    // trace's SHADOW.
    void SetGhostEncounters(bool encounters) { m_ghostEncounters = encounters; }
    // The content variant in which the first mission's start loads the
    // line-up's ghosts of groups E and F (template_ghost_lineup.h) in place
    // of room B's ghost and the companion, and puts them side by side ahead
    // of the player once play stands in the stage.
    void SetGhostLineup(bool lineup) { m_ghostLineup = lineup; }
    // The content variant in which the first mission's story puts ghosts of
    // several kinds (template_ghosts_bcd.h) in room A, standing ahead of
    // the player once play stands in the stage.
    void SetGhostKinds(bool kinds) { m_ghostKinds = kinds; }

    // Boot and common data (template_boot.cpp): the boot's XML (character
    // model information and local lights), the common message files in every
    // text-language folder, the fonts and the button texture the font system
    // loads, and the post-effect parameter file.
    void WriteBootXml();
    void WriteMessages();
    void WriteFonts();
    void WritePostEffects();
    // Sound (template_sound.cpp): the resident sound-effect banks, those of
    // the mission's zone and characters, and the voice packs.
    void WriteSoundBanks();
    // The stage effect placements the boot loads (template_boot.cpp).
    void WriteEffectData();
    // The title menu's music and background movies (template_title.cpp).
    void WriteTitle();
    // The screens' layout packages in every text-language folder
    // (template_layouts.cpp): the out-game screens (company logo, title,
    // option, mission select, costume select, fade and loading screens), the
    // art book, and the in-game screens (template_screens_ingame.cpp: the
    // Finder HUDs, the in-game window, pause, the inventory's pages, the
    // world map, the album, photo rating, result and game over), and the
    // layouts' common texture list.
    void WriteScreens();
    // The first mission's stage, BOCHI_00 (template_stage.cpp): its object,
    // collision, light, wind and rain area files, model, motion and effect
    // packages, the zone's stage areas and route graph; and its story
    // (template_story.cpp): the story data with the mission's records and
    // event scripts.
    void WriteStage();
    // The terrain stage TEST0_00 that room B's stage area also loads
    // (template_terrain_stage.cpp): its object file and its terrain file.
    void WriteTerrainStage();
    // The zone's sound layout and the ambient stream it plays
    // (template_zone_sound.cpp).
    void WriteZoneSound();
    void WriteStory();
    // The second mission's story (template_story_second.cpp): its zone
    // change into the stage and the end at its goal.
    void WriteSecondStory();
    // The touch-mode script with the door touches' lists (template_touch.cpp).
    void WriteTouch();
    // Items and effects (template_items.cpp): the item data block, the
    // camera's and the film's models, the ghost's hair script and the
    // common, stage and ghost effect packages. The mission's media
    // (template_media.cpp): its music and the first movie. Paths:
    // template_items.h.
    void WriteItemsAndEffects();
    void WriteMedia();
    // The art book's pictures (template_art_book_pictures.cpp): a texture
    // list of one small texture for each image its books name.
    void WriteArtBookPictures();
    // Shaders (template_shaders.cpp): a package for every shader slot of the
    // shader manager and the layout shader package, each file binding its
    // class whole.
    void WriteShaders();
    // Post-effect packages (template_post_effect_packages.cpp): one for each
    // post-effect slot of the shader manager, holding what the frame's HDR
    // object binds.
    void WritePostEffectPackages();
    // The characters (template_characters.cpp): two playable characters,
    // the companion and two ghosts (model, motion package, animation pack
    // and script, the companion's cloth parameters) and the character
    // parameter file.
    void WriteCharacters();
    // The first mission's opening cutscene (template_cutscene.cpp): its
    // event body, main and program scripts, light area, load list and
    // camera motion pack.
    void WriteCutscene();

    // The save file "GAMEDATA" in the user folder `userFolder` (a host path
    // that ends in the game's own sub-folder): a saved game at `startPoint`
    // with check point data when `atCheckPoint`, and the first mission's
    // clear recorded when `firstMissionCleared` (template_save.cpp).
    static void WriteSaveFile(const std::string& userFolder, int32_t startPoint, bool atCheckPoint,
                              bool firstMissionCleared);
    // The template's saved game: the first mission at its check point (what
    // the scene-flow tests continue, and the content builder's --saved-game).
    static void WriteSavedGame(const std::string& userFolder);
    // The same, played again after its clear: what the first clear opens
    // (photo mode) is open, its notice already seen (the content builder's
    // --replayed-game).
    static void WriteReplayedGame(const std::string& userFolder);
    // The replayed game with the player standing where the save point saved
    // her, holding the film the first mission's item gives (5 of film 1) and
    // the Finder's lens part (the content builder's --equipped-game).
    static void WriteEquippedGame(const std::string& userFolder);
    // VOZI saved in room B's rain at a start point of no mission, her life
    // saved on another difficulty, the map holding two pins (the content
    // builder's --roaming-game).
    static void WriteRoamingGame(const std::string& userFolder);

    // Writes one file below the resource folder ("boot/x.xml", or the path
    // the game asks for, "RES:/boot/x.xml"), making its folders; every file
    // of the set is written through these.
    void Write(std::string_view relative, const std::vector<uint8_t>& bytes) const;
    void Write(std::string_view relative, std::string_view text) const;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    bool m_ghostFights = false;
    bool m_movieAndTexts = false;
    bool m_ghostEncounters = false;
    bool m_ghostLineup = false;
    bool m_ghostKinds = false;
};

// Writes `bytes` to the host path `path`, making its folders.
void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace testsupport
