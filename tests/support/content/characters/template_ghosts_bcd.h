// The ghosts of several kinds of groups B, C and D that the --ghost-kinds variant's first
// mission puts in room A by its story: what each kind is (its character
// type, the type name of its parameter record, its model and character set)
// and the event that loads and places them.
//
// Header-only table; the event in template_ghosts_bcd.cpp.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/game/spd_writer.h"

namespace testsupport::template_ghosts {

struct GhostKind {
    int32_t type;
    const char* typeName;  // its record in the character parameter file
    const char* model;     // the model folder of its set
    const char* cameraMotion;
    uint32_t ink;          // the colour of its texture's checker
};

// One kind of each folder the variant shows, each the first type of its
// character set: groups B, C and D.
inline constexpr GhostKind kGhostKinds[] = {
    // TORIKO and TORIKO_EX share one model folder.
    {30, "TORIKO", "G_TRI_A", "G_TRI_A_01011_cam_01", 0xA0A0E0},
    {35, "TORIKO_EX", "G_TRI_A", "G_TRI_A_01011_cam_01", 0xA0A0E0},
    {45, "KORO_MIKO", "G_PSA_A", "G_PSA_A_01011_cam_01", 0x6080C0},
    {48, "MUSUBIME", "G_MSW_A", "G_MSW_A_01011_cam_01", 0xC0A040},
    {49, "TADASUME", "G_MSB_A", "G_MSB_A_01011_cam_01", 0x40C0A0},
    {60, "SHIRAGIKU", "G_SIR_A", "G_SIR_A_01011_cam_01", 0xE0E0E0},
    {62, "BOY_K", "G_KDA_A", "G_KDA_A_01011_cam_01", 0x80C040},
    {68, "TALL_WOMAN", "G_TAL_A", "G_TAL_A_01011_cam_01", 0x804080},
    {69, "OUSE", "G_BOS_A", "G_BOS_A_01011_cam_01", 0xC06040},
    {70, "OUSE2", "G_BOB_A", "G_BOB_A_01011_cam_01", 0x4060C0},
};

// True for the first kind of kGhostKinds whose model folder is `kind`'s:
// the folder's files are written once.
constexpr bool IsFirstOfItsModel(const GhostKind& kind)
{
    for (const GhostKind& each : kGhostKinds) {
        if (std::string_view(each.model) == kind.model)
            return &each == &kind;
    }
    return false;
}

// The battle music the game plays for them, by BGM id.
inline constexpr int32_t kGhostKindMusic[] = {39, 29, 27, 26, 41, 33, 10, 9};

// The encounter tables' two kinds, NURE_MIKO of group C and DOLL of group
// D, whom the story places after the kinds above: their parameter records,
// models and motions are the template's own for every content, and no
// other route places them.
inline constexpr int32_t kEncounterKindTypes[] = {42, 65};

// The types the story loads and places, in the order of their positions:
// every kind of kGhostKinds, then the encounter's two.
std::vector<int32_t> PlacedGhostTypes();

// The story's positions of the placed types, in the player's frame (x to her
// right, z ahead), from the record id `firstId` on; after them the world
// place where the first wave's TALL_WOMAN is put.
std::vector<SpdPosition> GhostKindPositions(uint32_t firstId);
// The event that loads every placed type into the character bank and,
// once play stands in the stage's zone, puts each at its position (from
// `firstId`) in its combat act (the first wave's TALL_WOMAN put by an
// object row at its world place, keeping its type's target row); 49 s later it puts each there again, in
// another act of its macros (a warp in, a sneaking ghost's wander or
// watch: the second wave).
std::vector<uint8_t> GhostKindsEvent(uint32_t firstId);

}  // namespace testsupport::template_ghosts
