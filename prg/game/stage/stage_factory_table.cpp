#include "game/stage/stage_factory_table.h"

#include <array>
#include <utility>

namespace Stage {
namespace {

// The ids of the table's rows, ascending.
constexpr StageID kRowIds[kStageFactoryRowCount] = {
    2370415, 2711356, 2720012, 2820720, 3088773, 4455551, 11051900, 11219944,
    11552581, 12853503, 14668516, 19210104, 25316760, 25419695, 25918566, 27180475,
    27504831, 29273125, 29276006, 31839573, 32065672, 32403941, 37591731, 37835749,
    39709137, 40015647, 41767751, 52533076, 52861310, 57423758, 57794936, 81946524,
    81955180, 90287068, 90455112, 90787749, 98445272, 104551928, 104654863, 106415643,
    106739999, 108508293, 108511174, 111074741, 111639109, 116826899, 118944305, 131768244,
    132096478, 136658926, 161181692, 161190348, 169690280, 170022917, 183787096, 183890031,
    185975167, 187743461, 187746342, 190309909, 190874277, 196062067, 198179473, 211003412,
    211331646, 240416860, 240425516, 248757404, 248925448, 249258085, 263125199, 265210335,
    266981510, 269545077, 270109445, 275297235, 277414641, 290238580, 290566814, 319652028,
    319660684, 327992572, 328160616, 328493253, 342360367, 344445503, 346216678, 348780245,
    349344613, 354532403, 356649809, 369473748, 398887196, 398895852, 407227740, 407395784,
    407728421, 421595535, 423680671, 425451846, 428015413, 428579781, 433767571, 435884977,
    448708916, 478122364, 486462908, 486963589, 500830703, 502915839, 507814949, 513002739,
    515120145, 527944084, 557357532, 565698076, 566198757, 580065871, 587050117, 594355313,
    607179252, 636592700, 644933244, 659301039, 666285285, 673590481, 686414420, 715827868,
    738536207, 745520453, 752825649, 765649588, 824191253, 832060817, 834119431, 911295985,
    913354599, 990531153, 1069766321, 1149001489, 1228236657, 1587414716, 1595755260, 1596255941,
    1610020120, 1610123055, 1612208191, 1613976485, 1617107301, 1624412497, 2062834380,
};

constexpr bool IdsAscend()
{
    for (uint32_t i = 1; i < kStageFactoryRowCount; ++i)
        if (kRowIds[i - 1] >= kRowIds[i])
            return false;
    return true;
}
static_assert(IdsAscend(), "the factory table is searched by halving");
static_assert(kRowIds[kStageFactoryRowCount - 1] < 0x80000000u, "ids compare as unsigned");

constinit PlainStageBuilder g_plainBuilder = nullptr;

template <uint32_t Row>
StageBase* GenericFactory(StageCreateParams& params)
{
    return g_plainBuilder != nullptr ? g_plainBuilder(kRowIds[Row], params) : nullptr;
}

template <uint32_t... Rows>
constexpr std::array<StageFactoryEntry, kStageFactoryRowCount> MakeRows(std::integer_sequence<uint32_t, Rows...>)
{
    return {{{kRowIds[Rows], 0, &GenericFactory<Rows>}...}};
}

// Constant-initialised, so the rows exist before any registration object of
// a stage class runs during dynamic initialisation.
constinit std::array<StageFactoryEntry, kStageFactoryRowCount> g_rows =
    MakeRows(std::make_integer_sequence<uint32_t, kStageFactoryRowCount>{});

// Lower bound by halving; the row only when it holds exactly the id.
StageFactoryEntry* FindRow(StageID id)
{
    StageFactoryEntry* first = g_rows.data();
    uint32_t count = kStageFactoryRowCount;
    while (count > 0) {
        const uint32_t half = count / 2;
        if (first[half].id < id) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    if (first == g_rows.data() + kStageFactoryRowCount || first->id != id)
        return nullptr;
    return first;
}

}  // namespace

const StageFactoryEntry* GetStageFactoryTable()
{
    return g_rows.data();
}

const StageFactoryEntry* FindStageFactoryEntry(StageID id)
{
    return FindRow(id);
}

void RegisterStageFactory(StageID id, StageFactory factory)
{
    if (factory == nullptr)
        return;
    if (StageFactoryEntry* row = FindRow(id))
        row->factory = factory;
}

void RestoreGenericStageFactories()
{
    g_rows = MakeRows(std::make_integer_sequence<uint32_t, kStageFactoryRowCount>{});
}

void SetPlainStageBuilder(PlainStageBuilder builder)
{
    g_plainBuilder = builder;
}

}  // namespace Stage
