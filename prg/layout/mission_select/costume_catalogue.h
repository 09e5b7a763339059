// Menu::CostumeCatalogue: the built-in list of what the costume screen
// offers, per player character 0-3 and category (0 costume, 1 glasses,
// 2 headwear, 3 tail, 4 ring), with prices in points. A character's entries
// are numbered through its categories in that order (entry 0 is its first
// costume). Character 3 has rows but no column in the costume menu.
//
// Thread rules: the tables are constant; ownership reads the costume data
// (update thread).
#pragma once
#include <cstdint>

namespace Menu {

struct CostumeCatalogueRow {
    int32_t id;             // costume index, or accessory id
    int32_t nameMessageId;  // the row's name text
    int32_t price;          // points; 0 cannot be bought
    int32_t reserved;
    const char* label;      // read by nothing
};

// Where an entry index of a character falls.
struct CostumeEntryPlace {
    int32_t category;
    int32_t row;
};

class CostumeCatalogue {
public:
    static constexpr int32_t kCharacterCount = 4;
    static constexpr int32_t kCategoryCount = 5;
    static constexpr int32_t kCostumeCategory = 0;
    // A costume model id without a load set.
    static constexpr int32_t kNoLoadSet = 0xffff;

    // 0 outside the tables.
    static int32_t GetCount(int32_t character, int32_t category);
    // Every category's rows of the character together.
    static int32_t GetEntryCount(int32_t character);
    // The costume rows of the character.
    static int32_t GetCostumeCount(int32_t character) { return GetCount(character, kCostumeCategory); }
    // Null outside the tables.
    static const CostumeCatalogueRow* GetRow(int32_t character, int32_t category, int32_t row);
    // The id of a row of categories 1-4; 0 (no accessory) otherwise.
    static int32_t GetRowId(int32_t character, int32_t category, int32_t row);
    // An entry index into (category, row); past the last category (or a
    // negative index) it is (0, 0).
    static CostumeEntryPlace SplitEntry(int32_t character, int32_t entry);
    // Categories 1-4 to accessory kinds 0-3; -1 for others.
    static int32_t CategoryToAccessoryKind(int32_t category);
    // Character index to character type id: 0 -> 24, 1 -> 26, 2 -> 25, 3 -> 5;
    // -1 outside 0-3.
    static int32_t GetCharacterType(int32_t character);
    // The character index the costume data uses for it.
    static int32_t GetCostumeCharacter(int32_t character) { return character; }
    // A costume model id to its load-set index, kNoLoadSet for ids outside
    // the three ranges.
    static int32_t GetCostumeLoadSet(int32_t modelId);
};

}  // namespace Menu
