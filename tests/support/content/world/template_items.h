// Where the template game keeps its items, effects and media, for the
// tests that load them the way the game does (by load-set rows that name
// these files). Paths are below the resource folder ("RES:/" + path).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::template_files {

// The item data block of the common data set (its second raw file).
inline constexpr char kItemKindData[] = "boot/item_common.dat";
// The camera and the flash light the player holds and the film lying in
// the stage: a model each (the flash light's lamp on its joint 1).
inline constexpr char kCameraModel[] = "character/I_CAM_A/I_CAM_A.gmpk";
inline constexpr char kFlashLightModel[] = "character/I_LIT_A/I_LIT_A.gmpk";
inline constexpr char kFilmModel[] = "character/I_FIL_A/I_FIL_A.gmpk";
// The film's item kind ("PUT_FILM"), which the story puts in room B.
inline constexpr int32_t kFilmItemKind = 13;
// The script of the hair the mission's ghost throws.
inline constexpr char kHairScript[] = "character/G_KAG_A/G_KAG_A_hair.mudd";
// KILLER's knife (item set 699, which the line-up's KILLER brings along):
// its model and its script, which its equipment runs from the moment the
// knife is taken in hand: it fades the knife in and carries an effect on it.
inline constexpr char kKnifeModel[] = "character/I_KNF_A/I_KNF_A.gmpk";
inline constexpr char kKnifeScript[] = "character/G_KIL_A/G_KIL_A_knife.mudd";
// The script effect the knife's script asks for (one of the names the
// game's script-effect table knows, an effect of the common package).
inline constexpr char kKnifeScriptEffect[] = "COMMON.KAGOME_HAIRBALL:FLYING";
// The knife's script file, for the tests that run it as the knife's
// equipment does.
std::vector<uint8_t> KnifeScriptFile();
// The common texture list (the common set's texture file, loaded at start):
// what the hand lights project (the flash light entry 0, the spiritual
// light entry 4) and the rain's drops, splashes and ripples (1 to 3) draw
// with: five textures.
inline constexpr char kCommonTextures[] = "texture/common/common.g1t";
// The effect packages: the common set's (loaded at start), the stage's and
// the mission ghost's.
inline constexpr char kCommonEffects[] = "effect/cmn/cmn.gepk";
inline constexpr char kStageEffects[] = "effect/416_BOCHI_00/416_BOCHI_00.gepk";
inline constexpr char kGhostEffects[] = "effect/303_G_KAG_A/303_G_KAG_A.gepk";
// KILLER's own package (the line-up's KILLER, whose set loads it): his
// torch, the effect whose point light lights the room about him.
inline constexpr char kKillerEffects[] = "effect/335_G_KIL_A/335_G_KIL_A.gepk";
// The packages of the other ghosts whose types start standing effects of
// their own as they are made: the line-up's HAKAMORI (his torch), and the
// ghost kinds' TORIKO (her body's parts) and OUSE2 (her bubbles); and OUSE,
// whose mist the story's spawn of a ghost starts from her type's slot.
inline constexpr char kHakamoriEffects[] = "effect/325_G_HAK_A/325_G_HAK_A.gepk";
inline constexpr char kTorikoEffects[] = "effect/337_G_TRI_A/337_G_TRI_A.gepk";
inline constexpr char kOuse2Effects[] = "effect/302_G_BOB_A/302_G_BOB_A.gepk";
inline constexpr char kOuseEffects[] = "effect/301_G_BOS_A/301_G_BOS_A.gepk";
// The stage's own dust, which the stage effect data places on the stage's
// effect anchor (template_stage_layout.h) to start with the stage.
inline constexpr char kStageDustEffect[] = "416_BOCHI_00_dust";
// A faint haze on the same anchor, placed to thin out with the camera's
// distance from it.
inline constexpr char kStageHazeEffect[] = "416_BOCHI_00_haze";
// The characters whose effects the packages hold, by type name: the
// players of the two missions, the companion and VOZI (whose type photo mode's copy of the
// companion takes), and the mission's ghost. NURE_MIKO, whom no mission
// places, has no effect package of her own.
inline constexpr const char* kEffectCharacterTypes[] = {"DIZ", "VUD", "VOZI_BUDDY", "VOZI", "KAGOME"};
// The package of a character type's own effects (KAGOME's, the ghost
// package, and KILLER's); null for a type without one.
const char* EffectPackageOf(const char* typeName);
// The effect names the package at `path` holds, one name an effect, in the
// package's order: the common and the ghost package every name an effect
// kind asks them for (Effect::ForEachKindEffectName) for the characters
// above, less the kinds of characters and stages the template lacks; KILLER's
// what his own kinds ask his package for; the
// stage's package the stage's own dust, which its effect records may place;
// and the effects the template's motions start by name
// (template_motion_effects.h) in the package that holds them. Empty for
// another path.
std::vector<std::string> EffectNamesOf(const char* path);
// Whether the named effect plays once and ends (a step's or a fall's splash
// or dust, a drop), each running this long; the others run until the kind
// that holds them stops them.
bool PlaysOnce(const std::string& name);
inline constexpr float kOneShotEffectSeconds = 1.0f;
// A package of one effect a name (no textures; an effect model when one of
// its effects draws meshes): each effect one instance of one emitter set (a
// generator, a spawner and a sprite emitter), so that a kind that makes it
// has particles to draw. A one-shot effect's instance ends after its time;
// the others run until stopped.
std::vector<uint8_t> EffectPackageFile(const std::vector<std::string>& names);
// Whether the named effect's set has a mesh emitter, which draws a part of
// its package's effect model; and that model (a chip of plaster, part 0).
bool EffectSetDrawsMeshes(const std::string& name);
std::vector<uint8_t> TemplateEffectModel();
// The emitter set of the named effect (template_effect_sets.cpp): the
// stage's and the door's dust, the ghost's glow and hair ball, the flash
// light's and the cutscene's effects carry a spawn shape, a life with its
// fade, growth and flip-book, and gravity, drag and wind
// (featured_emitter_set.h); the others the plain set.
std::vector<uint8_t> EffectSetBlockOf(const std::string& name);

// The sound-effect banks beyond the resident ones: the zone's, the mission
// ghost's battle and voice banks, and the player's voice bank.
inline constexpr const char* kSoundBanks[] = {"sound/se/st_BOCHI_00.sed", "sound/se/chr_btl_G_KAG_A.sed",
                                              "sound/se/chr_btl_G_KAG_A_VO.sed",
                                              "sound/se/chr_btl_H_VOZ_A_VO.sed"};
// The music of the mission, by BGM id: the ghost's nearby and special
// themes, the ghost theme in deep water, the wet and soaked themes, and
// the mission intro's theme.
inline constexpr int32_t kMissionMusic[] = {18, 1613, 8, 800, 801, 814};
// The music of the screens the walk opens on the way, by BGM id: the
// mission result's, the pause menu's and mission select's, and the game
// over's (a player killed in the mission).
inline constexpr int32_t kScreenMusic[] = {812, 815, 816, 813};
// The music of the encounter tables' NURE_MIKO and DOLL, by BGM id: the
// battle themes of a wandering group and of a zone ghost.
inline constexpr int32_t kEncounterMusic[] = {28, 32};
// The art book's sound track streams its walk plays, by BGM id: the first
// two tracks of its second album.
inline constexpr int32_t kArtBookMusic[] = {2400, 2401};
// The title menu's music, by BGM id.
inline constexpr int32_t kTitleMusic = 811;
// Frames of each piece of music: three seconds at 48 kHz, looped whole.
inline constexpr uint32_t kMusicFrames = 3 * 48000;
// The files of a BGM id below the resource folder: its own and, for the ids
// that depend on the voice language, the second language's (whichever the
// option selects is there).
std::vector<std::string> MusicFilesOf(int32_t id);

// The movie the first mission's start plays in the --movie-and-texts
// variant: its movie-table row (a pre-rendered movie, movie 0, its music
// BGM 1201), its length, and the file.
inline constexpr int32_t kFirstMovieId = 0;
inline constexpr int32_t kFirstMovieMusic = 1201;
inline constexpr int32_t kFirstMovieFrames = 150;  // five seconds at 30 a second
inline constexpr char kFirstMovie[] = "movie/EV0101.wmv";
// The movie the title menu loops behind it: the template's movie, as
// testsupport::WriteWmvMovie makes it from a default WmvMovieSpec.
inline constexpr char kTitleMovie[] = "movie/titleback_01.wmv";

}  // namespace testsupport::template_files
