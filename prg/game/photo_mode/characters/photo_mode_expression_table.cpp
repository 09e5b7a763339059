#include "game/photo_mode/characters/photo_mode_expression_table.h"

#include <array>

namespace Game::PhotoMode {
namespace {

// The facial ids and names a group of types shares; `count` says how many
// of the entries a shorter set uses.
constexpr int32_t kMaxExpressionsPerSet = 6;
struct ExpressionSet {
    int32_t count;
    int32_t facialIds[kMaxExpressionsPerSet];
    int32_t names[kMaxExpressionsPerSet];
};

// The playable characters and the companion's own looks.
constexpr ExpressionSet kFullSet = {6, {1, 2, 3, 5, 6, 7}, {19155, 19158, 19159, 19161, 19162, 19163}};
// Types 2 and 10: the fourth look replaces the third.
constexpr ExpressionSet kAltSet = {6, {1, 2, 4, 5, 6, 7}, {19155, 19158, 19160, 19161, 19162, 19163}};
// Types without the neutral face.
constexpr ExpressionSet kReducedSet = {5, {2, 4, 5, 6, 7}, {19158, 19160, 19161, 19162, 19163}};
// Everyone else: the face the model has.
constexpr ExpressionSet kSingleSet = {1, {0}, {19155}};

struct TypeExpressions {
    int32_t characterType;
    const ExpressionSet* set;
};

constexpr TypeExpressions kTypes[] = {
    {1, &kFullSet},     {3, &kFullSet},     {4, &kFullSet},     {5, &kFullSet},     {2, &kAltSet},
    {10, &kAltSet},     {6, &kReducedSet},  {7, &kReducedSet},  {9, &kReducedSet},  {14, &kReducedSet},
    {11, &kSingleSet},  {12, &kSingleSet},  {13, &kSingleSet},  {15, &kSingleSet},  {28, &kSingleSet},
    {29, &kSingleSet},  {30, &kSingleSet},  {31, &kSingleSet},  {32, &kSingleSet},  {33, &kSingleSet},
    {34, &kSingleSet},  {36, &kSingleSet},  {37, &kSingleSet},  {38, &kSingleSet},  {39, &kSingleSet},
    {40, &kSingleSet},  {42, &kSingleSet},  {45, &kSingleSet},  {46, &kSingleSet},  {47, &kSingleSet},
    {48, &kSingleSet},  {49, &kSingleSet},  {50, &kSingleSet},  {51, &kSingleSet},  {52, &kSingleSet},
    {53, &kSingleSet},  {54, &kSingleSet},  {55, &kSingleSet},  {56, &kSingleSet},  {57, &kSingleSet},
    {58, &kSingleSet},  {59, &kSingleSet},  {60, &kSingleSet},  {62, &kSingleSet},  {63, &kSingleSet},
    {64, &kSingleSet},  {65, &kSingleSet},  {66, &kSingleSet},  {67, &kSingleSet},  {68, &kSingleSet},
    {69, &kSingleSet},  {70, &kSingleSet},  {71, &kSingleSet},
};

constexpr std::array<ExpressionEntry, kExpressionEntryCount> BuildExpressionTable()
{
    std::array<ExpressionEntry, kExpressionEntryCount> table{};
    int32_t at = 0;
    for (const TypeExpressions& type : kTypes)
        for (int32_t i = 0; i < type.set->count; ++i)
            table[at++] = ExpressionEntry{type.characterType, type.set->facialIds[i], type.set->names[i]};
    return table;
}

constexpr int32_t CountRows()
{
    int32_t rows = 0;
    for (const TypeExpressions& type : kTypes)
        rows += type.set->count;
    return rows;
}
static_assert(CountRows() == kExpressionEntryCount, "the sets fill the table exactly");

constexpr std::array<ExpressionEntry, kExpressionEntryCount> kExpressionTable = BuildExpressionTable();

}  // namespace

const ExpressionEntry* GetExpressionTable()
{
    return kExpressionTable.data();
}

ExpressionList GetExpressionList(int32_t characterType)
{
    for (int32_t i = 0; i < kExpressionEntryCount; ++i) {
        if (kExpressionTable[i].characterType != characterType)
            continue;
        int32_t count = 0;
        while (i + count < kExpressionEntryCount && kExpressionTable[i + count].characterType == characterType)
            ++count;
        return {&kExpressionTable[i], count};
    }
    return {nullptr, 0};
}

}  // namespace Game::PhotoMode
