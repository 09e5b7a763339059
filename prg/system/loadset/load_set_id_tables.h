// The six tables that relate load-set indices to what game code asks for:
// stages, characters (with the parent relation and bank slot counts),
// items, zones, cutscene companions and cutscene objects. Each has exactly
// kLoadSetCount rows; row i describes load set i and holds i first.
//
// The values come with the game's content. The built-in tables hold what
// this build knows of them (every stage id, the parents, the zones and
// their variants, the item owners, the object names and the rows named
// below); the rest keep the neutral values until the content's tables are
// installed (System::LoadSetIdHelper::SetTables).
#pragma once
#include <cstdint>

namespace System {

// "No item" in the item table.
constexpr int32_t kNoItemId = 75;

struct LoadSetStageRow {
    int32_t index;
    uint32_t stageId;  // 0: no stage set
    uint8_t flag;
    int32_t group;  // stage group, 0 to 28
};

struct LoadSetCharacterRow {
    int32_t index;
    int32_t characterId;  // character type id, 1 to 76; 0: none
    int32_t parentIndex;  // set loaded before this one and kept as long; 0xFFFF: none
    int32_t slotCount;    // consecutive bank slots, 1 to 4
};

struct LoadSetItemRow {
    int32_t index;
    int32_t itemId;  // 0 to 74; kNoItemId: none
    int32_t owner;   // character set the item belongs to; 0xFFFF: none
};

struct LoadSetZoneRow {
    int32_t index;
    int32_t zoneId;     // 1 to 28; 0: none
    int32_t variant;    // 0 for a zone's first set
    int32_t routeFile;  // content file index; 0xFFFF: none
};

struct LoadSetCutsceneRow {
    int32_t index;
    int32_t effectPackSet;  // 0xFFFF: none
    int32_t motionPackSet;  // 0xFFFF: none
};

struct LoadSetObjectRow {
    int32_t index;
    int32_t characterId;  // 0: none
    const char* name;     // at most 7 characters; null: none
};

// Six row arrays of kLoadSetCount rows each.
struct LoadSetIdTables {
    const LoadSetStageRow* stage;
    const LoadSetCharacterRow* character;
    const LoadSetItemRow* item;
    const LoadSetZoneRow* zone;
    const LoadSetCutsceneRow* cutscene;
    const LoadSetObjectRow* object;
};

const LoadSetIdTables& GetBuiltInLoadSetIdTables();

// Folder name of a stage set's files ("BOCHI_00" for 711), null for other
// indices.
const char* GetStageFolderName(int32_t index);

}  // namespace System
