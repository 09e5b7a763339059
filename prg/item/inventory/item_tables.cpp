#include "item/inventory/item_tables.h"

#include <array>

namespace Item {
namespace {

// Display data the message files and layout textures own; rows not fixed by
// the game's code take these content numbers.
constexpr int32_t kContentPictureBase = 1000;
constexpr int32_t kLensImageId = 227;
constexpr int32_t kLensIconId = 19;
constexpr int32_t kPartImageId = 240;
constexpr int32_t kPartIconId = 18;
constexpr int32_t kPhotographImageId = 384;

constexpr ItemSlotRecord kItemSlotStart[27] = {
    {0, 133, 134, 602, 99, {500, 500, 500}, 228, 8, 0, 0, 0},
    {0, 135, 136, 603, 99, {1000, 1000, 1000}, 209, 9, 0, 0, 0},
    {0, 141, 142, 605, 99, {5000, 5000, 5000}, 226, 77, 0, 0, 0},
    {1, 137, 138, 604, 99, {10000, 10000, 10000}, 213, 11, 0, 0, 0},
    {2, 143, 144, 0, 1, {0, 0, 0}, 203, 13, 0, 0, 0},
    {2, 145, 146, 606, 99, {200, 200, 200}, 204, 14, 0, 0, 0},
    {2, 147, 148, 607, 99, {500, 500, 500}, 205, 15, 0, 0, 0},
    {2, 149, 150, 608, 99, {800, 800, 800}, 206, 16, 0, 0, 0},
    {2, 151, 152, 609, 99, {5000, 5000, 5000}, 207, 17, 0, 0, 0},
    {0, 139, 140, 610, 99, {10000, 10000, 10000}, 242, 12, 0, 0, 0},
    {3, 211, 212, 0, 1, {1, 1, 1}, 223, 46, 0, 0, 0},
    {3, 209, 210, 0, 1, {1, 1, 1}, 222, 38, 0, 0, 0},
    {3, 215, 216, 0, 1, {1, 1, 1}, 225, 41, 0, 0, 0},
    {3, 227, 228, 0, 1, {1, 1, 1}, 198, 44, 0, 0, 0},
    {3, 276, 277, 0, 1, {1, 1, 1}, 221, 51, 0, 0, 0},
    {3, 213, 214, 0, 1, {1, 1, 1}, 224, 48, 0, 0, 0},
    {3, 223, 224, 0, 1, {1, 1, 1}, 214, 52, 0, 0, 0},
    {3, 225, 226, 0, 1, {1, 1, 1}, 215, 61, 0, 0, 0},
    {3, 229, 230, 0, 1, {1, 1, 1}, 216, 56, 0, 0, 0},
    {3, 231, 232, 0, 1, {1, 1, 1}, 217, 57, 0, 0, 0},
    {3, 233, 234, 0, 1, {1, 1, 1}, 220, 59, 0, 0, 0},
    {3, 235, 236, 0, 1, {1, 1, 1}, 218, 58, 0, 0, 0},
    {3, 237, 238, 0, 1, {1, 1, 1}, 219, 60, 0, 0, 0},
    {3, 257, 258, 0, 1, {1, 1, 1}, 199, 45, 0, 0, 0},
    {3, 259, 260, 0, 1, {1, 1, 1}, 199, 45, 0, 0, 0},
    {3, 261, 262, 0, 1, {1, 1, 1}, 199, 45, 0, 0, 0},
    {3, 198, 199, 613, 1, {10000, 10000, 10000}, 227, 19, 0, 0, 0},
};

// {played id, request id, name text id, image id}; the description is the name + 1.
constexpr int32_t kMovieRows[45][4] = {
    {5, 111, 15000, 263},   {48, 122, 15020, 267},  {49, 123, 15022, 268},  {56, 125, 15026, 269},
    {10, 113, 15002, 270},  {26, 116, 15012, 271},  {30, 117, 15014, 277},  {34, 118, 15016, 278},
    {42, 119, 15018, 279},  {14, 115, 15006, 274},  {77, 77, 15038, 275},   {78, 78, 15040, 281},
    {51, 124, 15024, 280},  {13, 114, 15004, 298},  {16, 94, 15008, 299},   {24, 79, 15010, 282},
    {96, 96, 15072, 301},   {97, 97, 15074, 302},   {57, 126, 15028, 303},  {62, 127, 15032, 304},
    {60, 98, 15030, 308},   {99, 99, 15076, 309},   {67, 129, 15034, 261},  {68, 130, 15036, 262},
    {101, 101, 15080, 311}, {102, 102, 15082, 312}, {103, 103, 15084, 313}, {104, 104, 15086, 314},
    {89, 89, 15060, 293},   {90, 90, 15062, 294},   {91, 91, 15064, 295},   {92, 92, 15066, 296},
    {93, 93, 15068, 297},   {95, 95, 15070, 300},   {83, 83, 15048, 287},   {82, 82, 15046, 286},
    {84, 84, 15050, 288},   {85, 85, 15052, 289},   {87, 87, 15056, 291},   {86, 86, 15054, 290},
    {88, 88, 15058, 292},   {100, 100, 15078, 310}, {80, 80, 15042, 283},   {81, 81, 15044, 285},
    {105, 105, 15088, 315},
};

// Memo runs: {first record, first message id, image id}; records 0 and 1 are set apart.
constexpr int32_t kMemoRuns[4][3] = {{2, 14007, 202}, {30, 14092, 238}, {49, 14150, 233}, {74, 14226, 234}};

CollectionRecord ContentRow(int32_t index, int32_t kind, int32_t name, int32_t description, int32_t body)
{
    return {kind, name, description, body, kContentPictureBase + index, kContentPictureBase + index, 0, 0, 0};
}

std::array<CollectionRecord, 310> BuildCollectionStart()
{
    std::array<CollectionRecord, 310> rows{};
    for (int32_t i = 0; i <= 132; ++i) {  // documents: name, description, body in a run
        const int32_t n = 6432 + 4 * i;
        rows[i] = ContentRow(i, 4, n, n + 1, n + 2);
    }
    for (int32_t i = 133; i <= 145; ++i) {  // photographs on the yosuga tab
        const int32_t n = 287 + 2 * (i - 133);
        rows[i] = ContentRow(i, 1, n, n + 1, 0);
        rows[i].yosuga = 1;
    }
    for (int32_t i = 146; i <= 167; ++i) {  // hint photographs, no icon
        const int32_t n = 6357 + 2 * (i - 146);
        rows[i] = ContentRow(i, 3, n, n + 1, 0);
        rows[i].yosuga = 1;
        rows[i].iconId = 0;
    }
    for (int32_t i = 168; i <= 173; ++i) {
        const int32_t n = 243 + 2 * (i - 168);
        rows[i] = ContentRow(i, 6, n, n + 1, 0);
    }
    for (int32_t i = 174; i <= 185; ++i) {
        const int32_t n = 131 + 12 * (i - 174);
        rows[i] = ContentRow(i, 0, n, n + 1, 0);
        rows[i].yosuga = (i == 176 || i == 178 || i == 181) ? 1 : 0;
    }
    for (int32_t i = 186; i <= 197; ++i) {  // one per lens
        rows[i] = ContentRow(i, kCollectionKindLens, 0, 0, 0);
        rows[i].imageId = kLensImageId;
        rows[i].iconId = kLensIconId;
    }
    for (int32_t i = 198; i <= 202; ++i) {  // one per Finder part
        rows[i] = ContentRow(i, kCollectionKindPart, 0, 0, 0);
        rows[i].imageId = kPartImageId;
        rows[i].iconId = kPartIconId;
    }
    for (int32_t i = 203; i <= 283; ++i) {  // name, body, description
        const int32_t n = 6000 + 4 * (i - 203);
        rows[i] = ContentRow(i, 0, n, n + 2, n + 1);
    }
    for (int32_t i = 284; i <= 306; ++i) {
        const bool named = i == 284 || i == 288 || (i >= 295 && i <= 297) || (i >= 299 && i <= 304);
        const int32_t n = named ? 6400 + 2 * (i - 284) : 0;
        rows[i] = ContentRow(i, 0, n, named ? n + 1 : 0, i == 284 ? 6001 : 0);
    }
    rows[307] = ContentRow(307, 1, 0, 0, 0);
    rows[307].imageId = kPhotographImageId;
    rows[308] = rows[168];
    rows[308].kind = 0;
    rows[309] = rows[172];
    rows[309].kind = 0;
    return rows;
}

std::array<MovieRecord, 45> BuildMovieStart()
{
    std::array<MovieRecord, 45> rows{};
    for (int32_t i = 0; i < 45; ++i) {
        const int32_t* row = kMovieRows[i];
        rows[i] = {row[0], row[1], row[2], row[2] + 1, row[3], 0, 0};
    }
    return rows;
}

std::array<MemoRecord, 101> BuildMemoStart()
{
    std::array<MemoRecord, 101> rows{};
    rows[0] = {14003, 14004, 14005, 202, 0, 0};
    rows[1] = {14000, 14001, 14002, 202, 0, 0};
    for (int32_t run = 0; run < 4; ++run) {
        const int32_t first = kMemoRuns[run][0];
        const int32_t last = run + 1 < 4 ? kMemoRuns[run + 1][0] : 101;
        for (int32_t i = first; i < last; ++i) {
            const int32_t n = kMemoRuns[run][1] + 3 * (i - first);
            rows[i] = {n, n + 1, n + 2, kMemoRuns[run][2], 0, 0};
        }
    }
    return rows;
}

struct InventoryTables {
    ItemSlotRecord slots[27];
    std::array<CollectionRecord, 310> collection;
    std::array<MovieRecord, 45> movies;
    std::array<MemoRecord, 101> memos;

    InventoryTables() { Reset(); }
    void Reset()
    {
        for (int32_t i = 0; i < 27; ++i)
            slots[i] = kItemSlotStart[i];
        collection = BuildCollectionStart();
        movies = BuildMovieStart();
        memos = BuildMemoStart();
    }
};

InventoryTables& Inventory()
{
    static InventoryTables tables;
    return tables;
}

}  // namespace

const FilmSlotRow kFilmSlotRows[5] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
const CollectionMapRow kLensCollectionRows[12] = {{0, 186}, {1, 187}, {2, 188}, {3, 189},  {4, 190},  {5, 191},
                                                  {6, 192}, {7, 193}, {8, 194}, {9, 195}, {10, 196}, {11, 197}};
const CollectionMapRow kPartCollectionRows[5] = {{0, 199}, {1, 200}, {2, 198}, {3, 201}, {4, 202}};

ItemSlotRecord* ItemSlotTable() { return Inventory().slots; }
CollectionRecord* CollectionTable() { return Inventory().collection.data(); }
MovieRecord* MovieTable() { return Inventory().movies.data(); }
MemoRecord* MemoTable() { return Inventory().memos.data(); }
void ResetItemTables() { Inventory().Reset(); }

}  // namespace Item
