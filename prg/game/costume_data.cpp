#include "game/costume_data.h"

#include <atomic>
#include <new>

#include "app/singleton_ptr.h"

namespace {

// Base load sets whose costume forms replace them, per playable character.
constexpr int32_t kMaxBases = 4;
constexpr int32_t kMaxCostumes = 10;

struct CostumeTable {
    int32_t costumeCount;
    int32_t baseCount;
    // replacement[k][b]: what base b becomes in costume k; row 0 is the bases.
    int32_t replacement[kMaxCostumes][kMaxBases];
};

constexpr CostumeTable kCostumes[CostumeData::kPlayableCount] = {
    {10, 4,
     {{480, 508, 529, 284},
      {481, 509, 530, 285},
      {483, 511, 532, 287},
      {484, 512, 533, 288},
      {485, 513, 534, 289},
      {486, 514, 535, 290},
      {487, 515, 536, 291},
      {488, 516, 537, 292},
      {489, 517, 538, 293},
      {490, 518, 539, 294}}},
    {4, 2, {{502, 307}, {503, 308}, {504, 309}, {505, 310}}},
    {9, 4,
     {{492, 519, 541, 297},
      {493, 520, 542, 298},
      {495, 522, 544, 300},
      {496, 523, 545, 301},
      {497, 524, 546, 302},
      {498, 525, 547, 303},
      {499, 526, 548, 304},
      {500, 527, 549, 305},
      {501, 528, 550, 306}}},
    {2, 2, {{506, 311}, {507, 382}}},
};

}  // namespace

CostumeData* CostumeData::GetInstance()
{
    return System::SingletonPtr<CostumeData>::GetInstance();
}

int32_t CostumeData::GetCharacterCostume(int32_t character) const
{
    return character >= 0 && character < kPlayableCount ? m_costume[character] : 0;
}

void CostumeData::SetCharacterCostume(int32_t character, int32_t costume)
{
    if (character < 0 || character >= kPlayableCount)
        return;
    const CostumeTable& table = kCostumes[character];
    if (costume < 0 || costume >= table.costumeCount)
        return;
    m_costume[character] = costume;
    for (int32_t b = 0; b < table.baseCount; ++b) {
        const auto found = m_map.find(table.replacement[0][b]);
        if (found != m_map.end())
            found->second = table.replacement[costume][b];
    }
}

bool CostumeData::FindEntry(int32_t& id) const
{
    const auto found = m_map.find(id);
    if (found == m_map.end() || found->second == id)
        return false;
    id = found->second;
    return true;
}

bool CostumeData::RemapIdList(System::LoadsetList& list) const
{
    bool changed = false;
    for (int32_t& id : list)
        changed = FindEntry(id) || changed;
    return changed;
}

void CostumeData::BuildSubstitutionMap()
{
    for (int32_t& costume : m_costume)
        costume = 0;
    try {
        for (const CostumeTable& table : kCostumes) {
            for (int32_t k = 0; k < table.costumeCount; ++k) {
                for (int32_t b = 0; b < table.baseCount; ++b)
                    m_map.emplace(table.replacement[0][b], table.replacement[k][b]);
            }
        }
    } catch (const std::bad_alloc&) {
        // The game arena ran out: what was entered stays.
    }
}

namespace {

// Written on the render thread at start-up and shutdown, read by tests.
std::atomic<bool> g_costumeDataReady{false};

}  // namespace

void InitializeCostumeData()
{
    CostumeData::GetInstance()->BuildSubstitutionMap();
    g_costumeDataReady.store(true, std::memory_order_release);
}

void ReleaseCostumeData()
{
    if (CostumeData* data = System::SingletonPtr<CostumeData>::Holder().Peek())
        data->ClearSubstitutions();
    g_costumeDataReady.store(false, std::memory_order_release);
}

bool IsCostumeDataReady()
{
    return g_costumeDataReady.load(std::memory_order_acquire);
}
