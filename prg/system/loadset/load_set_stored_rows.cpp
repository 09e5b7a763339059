#include "system/loadset/load_set_stored_rows.h"

#include <array>
#include <cstddef>

#include "system/loadset/file_list_load_set.h"

namespace System {
namespace {

constexpr int32_t kNone = kAbsentFile;

struct KnownLoadSetRow {
    int32_t index;
    LoadSetRow row;
};

// The rows whose files the stored content file table names.
constexpr KnownLoadSetRow kKnownLoadSetRows[] = {
    // BOCHI_00: model, motion and object data, collision, light, wind and
    // rain areas, no terrain or camera package, and its effect pack.
    {711, {{3091, 3090, 3094, 3089, 3092, 3095, 3093, kNone, kNone, 608}}},
    // TEST0_00, the one set that names terrain data: its object data and
    // its terrain.
    {852, {{kNone, kNone, 3770, kNone, kNone, kNone, kNone, 3771, kNone, kNone}}},
    // BOCHI: route data, stage areas, sound layout and its sound-effect bank.
    {877, {{4575, 0, 4576, 2700, kNone}}},
    // a01a, m01a and m02a: the story file only; their message files have
    // no stored record.
    {890, {{3799, kNone, kNone, kNone, kNone, kNone}}},
    {898, {{3807, kNone, kNone, kNone, kNone, kNone}}},
    {899, {{3808, kNone, kNone, kNone, kNone, kNone}}},
    // The characters: model, motions, animation pack and script, camera
    // motions, the cloth parameter file of VOZI's model (her own sets alone
    // carry it), KAGOME's effect pack and the sound banks of KAGOME and of
    // VOZI's voice (the other banks have no stored record). VOZI, DIZ and
    // VUD as players, VOZI_BUDDY the companion (VOZI's model and camera
    // motions with motions of her own), KAGOME, NURE_MIKO, DOLL and SHADOW.
    {480, {{44, 43, 40, 41, 52, kNone, 42, kNone, 3036}}},
    {492, {{39, 38, 36, 37, 51, kNone, kNone, kNone, kNone}}},
    {502, {{489, 488, 486, 487, 490, kNone, kNone, kNone, kNone}}},
    {508, {{44, 45, 40, 41, 52, kNone, kNone, kNone, 3036}}},
    {590, {{31, 30, 28, 29, 49, 500, kNone, 2946, 2947}}},
    {605, {{35, 34, 32, 33, 50, kNone, kNone, kNone, kNone}}},
    {628, {{57, 56, 54, 55, 58, kNone, kNone, kNone, kNone}}},
    {635, {{62, 61, 59, 60, 63, kNone, kNone, kNone, kNone}}},
    // Ghosts of groups E and F: KILLER, HAKAMORI, YOMIBITO, CRASH_MAN,
    // ISAME, ISAME_LOW, HAKOME_K, KUBITSURI_G, TOBIORI_G, JISHOU_K,
    // YUUKON_K, HAKOME_G, KUBITSURI_K, TOBIORI_K and JISHOU_G, each its
    // model's own files; KILLER's and HAKAMORI's also their effect packs.
    {599, {{203, 202, 200, 201, 204, 530, kNone, kNone, kNone}}},
    {600, {{208, 207, 205, 206, 209, 525, kNone, kNone, kNone}}},
    {601, {{213, 212, 210, 211, 214, kNone, kNone, kNone, kNone}}},
    {602, {{218, 217, 215, 216, 219, kNone, kNone, kNone, kNone}}},
    {603, {{223, 222, 220, 221, 224, kNone, kNone, kNone, kNone}}},
    {604, {{228, 227, 225, 226, 229, kNone, kNone, kNone, kNone}}},
    {613, {{233, 232, 230, 231, 234, kNone, kNone, kNone, kNone}}},
    {616, {{238, 237, 235, 236, 239, kNone, kNone, kNone, kNone}}},
    {618, {{243, 242, 240, 241, 244, kNone, kNone, kNone, kNone}}},
    {619, {{248, 247, 245, 246, 249, kNone, kNone, kNone, kNone}}},
    {622, {{253, 252, 250, 251, 254, kNone, kNone, kNone, kNone}}},
    {614, {{258, 257, 255, 256, 259, kNone, kNone, kNone, kNone}}},
    {615, {{263, 262, 260, 261, 264, kNone, kNone, kNone, kNone}}},
    {617, {{268, 267, 265, 266, 269, kNone, kNone, kNone, kNone}}},
    {620, {{273, 272, 270, 271, 274, kNone, kNone, kNone, kNone}}},
    // Ghosts of groups B, C and D: KORO_MIKO, MUSUBIME, TADASUME,
    // SHIRAGIKU, BOY_K, TALL_WOMAN, OUSE, OUSE2, TORIKO and TORIKO_EX; OUSE's
    // and OUSE2's also their effect packs.
    {608, {{103, 102, 100, 101, 104, kNone, kNone, kNone, kNone}}},
    {611, {{108, 107, 105, 106, 109, kNone, kNone, kNone, kNone}}},
    {612, {{113, 112, 110, 111, 114, kNone, kNone, kNone, kNone}}},
    {623, {{118, 117, 115, 116, 119, kNone, kNone, kNone, kNone}}},
    {625, {{123, 122, 120, 121, 124, kNone, kNone, kNone, kNone}}},
    {631, {{128, 127, 125, 126, 129, kNone, kNone, kNone, kNone}}},
    {632, {{133, 132, 130, 131, 134, 501, kNone, kNone, kNone}}},
    {633, {{138, 137, 135, 136, 139, 502, kNone, kNone, kNone}}},
    // TORIKO: the shared set holds the motions, the animation pack and the
    // camera motions, its first user the model, the script and the effect
    // pack; TORIKO_EX all of them but an effect pack.
    {592, {{kNone, 142, 140, kNone, 144, kNone, kNone, kNone, kNone}}},
    {593, {{143, kNone, kNone, 141, kNone, 537, kNone, kNone, kNone}}},
    {598, {{143, 142, 140, 141, 144, kNone, kNone, kNone, kNone}}},
    // The costume screen's previews of the players in their first costumes
    // (VOZI_COS, DIZ_COS, VUD_COS): each player's own model, animation pack
    // and script and camera motions, with the preview's own motions.
    {553, {{44, 65, 40, 41, 52, kNone, kNone, kNone, kNone}}},
    {564, {{39, 64, 36, 37, 51, kNone, kNone, kNone, kNone}}},
    {574, {{489, 66, 486, 487, 490, kNone, kNone, kNone, kNone}}},
    // The common sets and the items: the common texture file (the hand
    // lights' projected textures), the common motion package (the doors'
    // motions), the common effect pack, the character and item parameter
    // files, the flash light's, the cameras' (VOZI's and DIZ's sets share
    // the model) and the film's models, the hair thrown by KAGOME, and
    // KILLER's knife, its model and its script.
    {476, {{kNone, kNone, 4573, kNone, kNone}}},
    {477, {{3798, kNone, kNone, kNone, kNone}}},
    {478, {{kNone, 620, kNone, kNone, kNone}}},
    {479, {{kNone, kNone, kNone, 24, 25}}},
    {640, {{53, kNone, kNone}}},
    {641, {{47, kNone, kNone}}},
    {642, {{47, kNone, kNone}}},
    {681, {{48, kNone, kNone}}},
    {699, {{484, kNone, 485}}},
    {702, {{kNone, kNone, 46}}},
    // The first mission's opening cutscene: its body, main script, program,
    // light area, collision script and load list, its effect pack and its
    // motion pack; and the object sets of VOZI (her model and animation
    // pack) and its ghost (the ghost's own model, effect and animation
    // packs), its hand light and its charm (a model each).
    {1, {{1527, 1530, 1532, 1528, 1534, 1529}}},
    {135, {{1533}}},
    {210, {{1531}}},
    {284, {{44, kNone, 40}}},
    {323, {{31, 500, 28}}},
    {444, {{300, kNone, kNone}}},
    {458, {{301, kNone, kNone}}},
};

// A set given a row twice would silently load the files of the later one,
// so the build refuses such a list, and a set outside the table.
constexpr bool KnownLoadSetRowsAreDistinct()
{
    const size_t count = sizeof(kKnownLoadSetRows) / sizeof(kKnownLoadSetRows[0]);
    for (size_t i = 0; i < count; ++i) {
        if (kKnownLoadSetRows[i].index < 0 || kKnownLoadSetRows[i].index >= kLoadSetCount)
            return false;
        for (size_t j = i + 1; j < count; ++j) {
            if (kKnownLoadSetRows[i].index == kKnownLoadSetRows[j].index)
                return false;
        }
    }
    return true;
}
static_assert(KnownLoadSetRowsAreDistinct(), "each known load-set row must be of a set of its own");

struct StoredRows {
    std::array<LoadSetRow, static_cast<size_t>(kLoadSetCount)> rows;

    StoredRows()
    {
        for (LoadSetRow& row : rows)
            for (int32_t& file : row.files)
                file = kNone;
        for (const KnownLoadSetRow& known : kKnownLoadSetRows) {
            LoadSetRow& row = rows[static_cast<size_t>(known.index)];
            const int32_t count = FindLoadSetKindRange(known.index)->fileCount;
            for (int32_t position = 0; position < count; ++position)
                row.files[position] = known.row.files[position];
        }
    }
};

}  // namespace

const LoadSetRow* GetStoredLoadSetRows()
{
    static const StoredRows stored;
    return stored.rows.data();
}

}  // namespace System
