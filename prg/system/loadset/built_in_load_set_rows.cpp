// The load-set rows this build knows: the files of each known set as
// content-file indices (system/file/content_file_table.cpp), in the order of
// its kind (system/loadset/load_set_factory_table.h). A set whose files are
// not known here names none and is made empty.
#include "system/loadset/load_set_factory_table.h"

#include "system/loadset/character_load_set.h"
#include "system/loadset/common_load_set.h"

namespace System {
namespace {

struct KnownRow {
    int32_t index;
    // {position in the kind's order, content-file index}
    struct File {
        int32_t position;
        int32_t file;
    } files[kMaxLoadSetFiles];
    int32_t fileCount;
};

// Two playable characters, the companion and two ghosts: model, motions,
// animation pack and script, and the cloth parameter file where the
// character wears cloth. Their sound banks and effect packs are not known.
constexpr KnownRow kKnownRows[] = {
    {480,  // VOZI as the player
     {{CharacterLoadSet::kModelPackage, 44},
      {CharacterLoadSet::kMotionPackage, 43},
      {CharacterLoadSet::kAnimationPackData, 40},
      {CharacterLoadSet::kAnimationScript, 41},
      {CharacterLoadSet::kDataPack, 42}},
     5},
    {492,  // DIZ as the player
     {{CharacterLoadSet::kModelPackage, 39},
      {CharacterLoadSet::kMotionPackage, 38},
      {CharacterLoadSet::kAnimationPackData, 36},
      {CharacterLoadSet::kAnimationScript, 37}},
     4},
    {508,  // VOZI_BUDDY, the companion: her model with the companion's motions
     {{CharacterLoadSet::kModelPackage, 44},
      {CharacterLoadSet::kMotionPackage, 45},
      {CharacterLoadSet::kAnimationPackData, 40},
      {CharacterLoadSet::kAnimationScript, 41},
      {CharacterLoadSet::kDataPack, 42}},
     5},
    {590,  // KAGOME
     {{CharacterLoadSet::kModelPackage, 31},
      {CharacterLoadSet::kMotionPackage, 30},
      {CharacterLoadSet::kAnimationPackData, 28},
      {CharacterLoadSet::kAnimationScript, 29}},
     4},
    {605,  // NURE_MIKO
     {{CharacterLoadSet::kModelPackage, 35},
      {CharacterLoadSet::kMotionPackage, 34},
      {CharacterLoadSet::kAnimationPackData, 32},
      {CharacterLoadSet::kAnimationScript, 33}},
     4},
    // The common data set: the character parameter file.
    {479, {{CommonLoadSet::kFirstData, 24}}, 1},
};

struct BuiltInRows {
    LoadSetRow rows[kLoadSetCount];

    BuiltInRows()
    {
        for (LoadSetRow& row : rows) {
            for (int32_t& file : row.files)
                file = kAbsentFile;
        }
        for (const KnownRow& known : kKnownRows) {
            for (int32_t i = 0; i < known.fileCount; ++i)
                rows[known.index].files[known.files[i].position] = known.files[i].file;
        }
    }
};

}  // namespace

const LoadSetRow* GetBuiltInLoadSetRows()
{
    static const BuiltInRows built;
    return built.rows;
}

}  // namespace System
