// The inventory's module state behind the baggage manager: the 27 item slot
// records, the 310 collection, 45 movie and 101 memo records, and the fixed
// film, lens and part maps. Only the baggage manager's operations touch it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Item {

struct ItemSlotRecord {
    int32_t category;  // 0 consumable, 1 revival item, 2 Finder film, 3 key item
    int32_t nameTextId;
    int32_t descriptionTextId;
    int32_t helpTextId;
    int32_t maxCount;
    int32_t price[3];  // per difficulty 0, 1, 2
    int32_t imageId;
    int32_t iconId;
    int32_t count;
    int32_t boughtCount;
    uint8_t seen;
};

struct CollectionRecord {
    int32_t kind;  // 0 find, 1 photograph, 2 lens, 3 hint photograph, 4 document, 5 Finder part, 6 special
    int32_t nameTextId;
    int32_t descriptionTextId;
    int32_t bodyTextId;
    int32_t imageId;
    int32_t iconId;
    uint8_t yosuga;
    uint8_t obtained;
    uint8_t seen;
};

struct MovieRecord {
    int32_t playedId;
    int32_t requestId;
    int32_t nameTextId;
    int32_t descriptionTextId;
    int32_t imageId;
    uint8_t watched;
    uint8_t seen;
};

struct MemoRecord {
    int32_t nameTextId;
    int32_t bodyTextId;
    int32_t descriptionTextId;
    int32_t imageId;
    uint8_t obtained;
    uint8_t seen;
};

// Item slot categories.
constexpr int32_t kItemCategoryConsumable = 0;
constexpr int32_t kItemCategoryRevival = 1;
constexpr int32_t kItemCategoryFilm = 2;
constexpr int32_t kItemCategoryKey = 3;
// Collection kinds with a side effect on the Finder customisation.
constexpr int32_t kCollectionKindLens = 2;
constexpr int32_t kCollectionKindDocument = 4;
constexpr int32_t kCollectionKindPart = 5;

ItemSlotRecord* ItemSlotTable();      // 27 records
CollectionRecord* CollectionTable();  // 310 records
MovieRecord* MovieTable();            // 45 records
MemoRecord* MemoTable();              // 101 records
// Every table back to its start values.
void ResetItemTables();

// A field of a record, or `fallback` when there is no record (an index out of range).
template <class Record, class Field>
Field FieldOr(const Record* record, Field Record::*field, Field fallback)
{
    return record != nullptr ? record->*field : fallback;
}

// {film index, item slot}, five rows.
struct FilmSlotRow {
    int32_t film;
    int32_t slot;
};
extern const FilmSlotRow kFilmSlotRows[5];
// {lens or part index, collection index}.
struct CollectionMapRow {
    int32_t index;
    int32_t collection;
};
extern const CollectionMapRow kLensCollectionRows[12];
extern const CollectionMapRow kPartCollectionRows[5];

}  // namespace Item
