#include "game/finder/customize/finder_customize_data.h"

#include "system/singleton_ptr.h"
#include "game/story/story_player_values.h"

namespace Game::Player {
namespace {

constexpr int32_t kDifficultyColumns = 3;
constexpr float kSpecialPowerBonus = 40.0f;  // difficulty 3's power over column 0

struct FilmRow {
    float power[kDifficultyColumns];
    float charge[kDifficultyColumns];
    float chainCharge[kDifficultyColumns];
    float burstRate[kDifficultyColumns];
    float longBurstRate;
};
constexpr FilmRow kFilms[FinderCustomizeData::kFilmCount] = {
    {{50, 30, 15}, {3.5f, 4.0f, 5.5f}, {0.3f, 0.4f, 0.5f}, {0.4f, 0.4f, 0.4f}, 0.3f},
    {{70, 45, 20}, {3.0f, 3.5f, 4.5f}, {0.3f, 0.4f, 0.5f}, {0.8f, 0.8f, 0.8f}, 0.7f},
    {{100, 65, 40}, {5.0f, 5.5f, 6.5f}, {0.35f, 0.45f, 0.6f}, {0.8f, 0.8f, 0.8f}, 0.7f},
    {{80, 55, 30}, {2.0f, 2.5f, 3.5f}, {0.3f, 0.35f, 0.4f}, {0.8f, 0.8f, 0.8f}, 0.7f},
    {{120, 100, 80}, {3.0f, 3.5f, 4.0f}, {0.3f, 0.4f, 0.45f}, {0.8f, 0.8f, 0.8f}, 0.7f},
};
// What a film out of range answers.
constexpr float kNoFilmCharge = 3.0f;
constexpr float kNoFilmChainCharge = 0.3f;
constexpr float kNoFilmBurstRate = 1.0f;

struct AbilityRow {
    float value[FinderCustomizeData::kLevelCount];
    uint32_t cost[FinderCustomizeData::kLevelCount];  // level 0 costs nothing
};
constexpr AbilityRow kAbilities[FinderCustomizeData::kAbilityCount] = {
    {{600, 750, 850, 950}, {0, 70000, 130000, 170000}},    // range
    {{1.0f, 0.9f, 0.85f, 0.8f}, {0, 50000, 100000, 160000}},  // charge time factor
    {{1.0f, 1.1f, 1.15f, 1.2f}, {0, 80000, 120000, 160000}},  // power factor
    {{1.0f, 1.1f, 1.15f, 1.2f}, {0, 40000, 90000, 170000}},   // gauge gain factor
};
constexpr AbilityRow kBurstAbilities[FinderCustomizeData::kAbilityCount] = {
    {{600, 750, 850, 950}, {0, 70000, 130000, 170000}},
    {{1.0f, 0.9f, 0.85f, 0.8f}, {0, 40000, 100000, 130000}},
    {{1.0f, 1.1f, 1.15f, 1.2f}, {0, 40000, 70000, 120000}},
    {{10, 10, 5, 5}, {0, 50000, 120000, 150000}},  // frames between burst shots
};

struct LensRow {
    int32_t group;
    int32_t nameTextId;
    uint32_t gaugeCost[FinderCustomizeData::kLevelCount];
    float power[FinderCustomizeData::kLevelCount];
    float secondaryPower[FinderCustomizeData::kLevelCount];
    uint32_t cost[FinderCustomizeData::kLevelCount];
};
constexpr LensRow kLenses[FinderCustomizeData::kLensCount] = {
    {0, 153, {2000, 2000, 2000, 2000}, {10, 10, 15, 15}, {0.5f, 0.25f, 0.25f, 0.125f}, {0, 30000, 50000, 80000}},
    {0, 155, {4000, 4000, 4000, 4000}, {10, 15, 20, 30}, {}, {0, 40000, 60000, 90000}},
    {0, 175, {}, {}, {}, {}},
    {0, 159, {2000, 2000, 2000, 2000}, {10, 15, 20, 30}, {}, {0, 10000, 25000, 45000}},
    {1, 161, {10000, 8000, 6000, 4000}, {}, {}, {0, 15000, 25000, 50000}},
    {1, 163, {10000, 6000, 4000, 2000}, {}, {}, {0, 20000, 30000, 60000}},
    {1, 165, {10000, 10000, 10000, 10000}, {2.0f, 2.5f, 3.0f, 4.0f}, {}, {0, 30000, 60000, 90000}},
    {1, 167, {2000, 2000, 2000, 2000}, {2.0f, 2.25f, 2.5f, 3.0f}, {}, {0, 40000, 70000, 90000}},
    {2, 169, {4000, 4000, 4000, 4000}, {0.5f, 0.75f, 1.0f, 1.5f}, {}, {0, 20000, 30000, 60000}},
    {2, 171, {10000, 8000, 6000, 4000}, {}, {}, {0, 40000, 70000, 100000}},
    {2, 173, {8000, 6000, 4000, 2000}, {}, {}, {0, 30000, 60000, 80000}},
    {2, 177, {6000, 4000, 2000, 0}, {}, {}, {0, 20000, 30000, 50000}},
};

// The table column of the current difficulty; 3 (and anything else out of
// range) reads column 0.
int32_t DifficultyColumn()
{
    const int32_t difficulty = Story::GetDifficulty();
    return difficulty >= 0 && difficulty < kDifficultyColumns ? difficulty : 0;
}

}  // namespace

FinderCustomizeData* FinderCustomizeData::GetInstance()
{
    return System::SingletonPtr<FinderCustomizeData>::GetInstance();
}

bool FinderCustomizeData::IsValidAbility(int32_t ability, int32_t level) const
{
    return static_cast<uint32_t>(ability) < kAbilityCount && static_cast<uint32_t>(level) < kLevelCount;
}

bool FinderCustomizeData::IsValidLens(int32_t lens, int32_t level) const
{
    return static_cast<uint32_t>(lens) < kLensCount && static_cast<uint32_t>(level) < kLevelCount;
}

float FinderCustomizeData::GetAbilityValue(int32_t ability, int32_t level) const
{
    return IsValidAbility(ability, level) ? kAbilities[ability].value[level] : 0.0f;
}
float FinderCustomizeData::GetBurstAbilityValue(int32_t ability, int32_t level) const
{
    return IsValidAbility(ability, level) ? kBurstAbilities[ability].value[level] : 0.0f;
}
uint32_t FinderCustomizeData::GetAbilityCost(int32_t ability, int32_t level) const
{
    return IsValidAbility(ability, level) ? kAbilities[ability].cost[level] : 0;
}
uint32_t FinderCustomizeData::GetBurstAbilityCost(int32_t ability, int32_t level) const
{
    return IsValidAbility(ability, level) ? kBurstAbilities[ability].cost[level] : 0;
}

float FinderCustomizeData::GetFilmPower(int32_t film) const
{
    if (!IsValidFilm(film))
        return 0.0f;
    if (Story::GetDifficulty() == 3)
        return kFilms[film].power[0] + kSpecialPowerBonus;
    return kFilms[film].power[DifficultyColumn()];
}
float FinderCustomizeData::GetFilmChargeTime(int32_t film) const
{
    return IsValidFilm(film) ? kFilms[film].charge[DifficultyColumn()] : kNoFilmCharge;
}
float FinderCustomizeData::GetFilmChainChargeTime(int32_t film) const
{
    return IsValidFilm(film) ? kFilms[film].chainCharge[DifficultyColumn()] : kNoFilmChainCharge;
}
float FinderCustomizeData::GetFilmBurstRate(int32_t film) const
{
    return IsValidFilm(film) ? kFilms[film].burstRate[DifficultyColumn()] : kNoFilmBurstRate;
}
float FinderCustomizeData::GetFilmLongBurstRate(int32_t film) const
{
    return IsValidFilm(film) ? kFilms[film].longBurstRate : kNoFilmBurstRate;
}

int32_t FinderCustomizeData::GetLensGroup(int32_t lens) const
{
    return IsValidLens(lens, 0) ? kLenses[lens].group : -1;
}
int32_t FinderCustomizeData::GetLensNameTextId(int32_t lens) const
{
    return IsValidLens(lens, 0) ? kLenses[lens].nameTextId : 0;
}
uint32_t FinderCustomizeData::GetLensGaugeCost(int32_t lens, int32_t level) const
{
    return IsValidLens(lens, level) ? kLenses[lens].gaugeCost[level] : 0;
}
uint32_t FinderCustomizeData::GetLensLevelCost(int32_t lens, int32_t level) const
{
    return IsValidLens(lens, level) ? kLenses[lens].cost[level] : 0;
}
float FinderCustomizeData::GetLensPower(int32_t lens, int32_t level) const
{
    return IsValidLens(lens, level) ? kLenses[lens].power[level] : 0.0f;
}
float FinderCustomizeData::GetLensSecondaryPower(int32_t lens, int32_t level) const
{
    return IsValidLens(lens, level) ? kLenses[lens].secondaryPower[level] : 0.0f;
}

}  // namespace Game::Player
