#include "item/equipment/costume_data.h"

#include <atomic>
#include <cstring>
#include <new>

#include "system/singleton_ptr.h"
#include "item/equipment/playable_characters.h"
#include "system/loadset/load_set_id_helper.h"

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

// An accessory option: its preview load set, its group and the part it
// attaches (the glasses of type 0 hang under "_P_megane").
struct AccessoryOption {
    int32_t loadSet;
    int32_t group;
    CostumePart part;
};

constexpr int32_t kOptionCount[CostumeData::kAccessoryTypeCount] = {7, 16, 4, 3};
constexpr CostumePart kNoPart{CostumeData::kNoItem, 0, ""};
constexpr int32_t kNone = CostumeData::kNoLoadSet;

constexpr AccessoryOption kAccessories[CostumeData::kAccessoryTypeCount][CostumeData::kAccessorySlots] = {
    {{kNone, -1, kNoPart},
     {645, 0, {48, 12, "_P_megane"}},
     {646, 0, {49, 12, "_P_megane"}},
     {647, 1, {50, 12, "_P_megane"}},
     {648, 1, {51, 12, "_P_megane"}},
     {649, 2, {52, 12, "_P_megane"}},
     {650, 2, {53, 12, "_P_megane"}}},
    {{kNone, -1, kNoPart},
     {652, 0, {54, 12, ""}},
     {653, 1, {55, 12, ""}},
     {654, 2, {56, 12, ""}},
     {658, 0, {61, 12, ""}},
     {659, 2, {62, 12, ""}},
     {660, 0, {63, 12, ""}},
     {661, 2, {64, 12, ""}},
     {662, 0, {65, 12, ""}},
     {663, 2, {66, 12, ""}},
     {667, 0, {67, 12, ""}},
     {668, 2, {68, 12, ""}},
     {671, 1, {69, 12, ""}},
     {664, 0, {72, 12, ""}},
     {665, 2, {73, 12, ""}},
     {666, 0, {74, 12, ""}}},
    {{kNone, -1, kNoPart}, {655, 0, {57, 2, ""}}, {656, 1, {58, 2, ""}}, {657, 2, {59, 2, ""}}},
    {{kNone, -1, kNoPart}, {669, 0, {70, 114, ""}}, {670, 2, {71, 114, ""}}},
};

// What every playable character carries whatever it wears.
struct FixedParts {
    int32_t count;
    CostumePart parts[2];
};
constexpr FixedParts kFixedParts[CostumeData::kPlayableCount] = {
    {2, {{3, 19, ""}, {33, 20, ""}}},
    {2, {{3, 19, ""}, {35, 20, ""}}},
    {2, {{3, 19, ""}, {34, 20, ""}}},
    {1, {{36, 20, ""}, {0, 0, ""}}},
};

// Costume 9 of character 0 comes unlocked with a new game.
constexpr int32_t kBonusCostume = 9;

// Indices compare unsigned, so a negative one is out of range too.
bool InRange(int32_t index, int32_t count) { return static_cast<uint32_t>(index) < static_cast<uint32_t>(count); }

int32_t FoldType(int32_t type)
{
    if (type == 17 || type == 19)
        return 1;
    if (type == 18 || type == 21)
        return 3;
    return type;
}

uint32_t* CostumeWord(CostumeData::Block& block, int32_t c, int32_t k)
{
    if (!InRange(c, CostumeData::kPlayableCount) || !InRange(k, kCostumes[InRange(c, 4) ? c : 0].costumeCount))
        return nullptr;
    return &block.costumeStates[c][k];
}

uint32_t* AccessoryWord(CostumeData::Block& block, int32_t t, int32_t o)
{
    if (!InRange(t, CostumeData::kAccessoryTypeCount) || !InRange(o, kOptionCount[t]))
        return nullptr;
    return &block.accessoryStates[t][o];
}

uint32_t Unlock(uint32_t* word, bool unlocked)
{
    if (word == nullptr)
        return 0;
    if ((*word & CostumeData::kStateUnlocked) == 0)
        *word |= CostumeData::kStateNew;
    if (unlocked)
        *word |= CostumeData::kStateUnlocked;
    else
        *word &= ~CostumeData::kStateUnlocked;
    return *word;
}

uint32_t ChangeBits(uint32_t* word, uint32_t mask, bool set)
{
    if (word == nullptr)
        return 0;
    const uint32_t old = *word;
    if (set) {
        *word = old | mask;
        return *word;
    }
    *word = old & ~mask;
    return old;
}

void PutWord(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetWord(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

CostumeData* CostumeData::GetInstance()
{
    return System::SingletonPtr<CostumeData>::GetInstance();
}

CostumeData::Block CostumeData::MakeNewGameBlock()
{
    Block block;
    Reset(&block);
    return block;
}

void CostumeData::Reset(Block* block)
{
    if (block == nullptr)
        return;
    std::memset(block, 0, sizeof(*block));
    for (int32_t c = 0; c < kPlayableCount; ++c)
        block->costumeStates[c][0] = kStateUnlocked;
    block->costumeStates[0][kBonusCostume] = kStateUnlocked;
    for (int32_t t = 0; t < kAccessoryTypeCount; ++t)
        block->accessoryStates[t][0] = kStateUnlocked;
}

int32_t CostumeData::GetCharacterCostume(int32_t character) const
{
    return InRange(character, kPlayableCount) ? m_block.selection[character][0] : 0;
}

void CostumeData::ApplyCostume(int32_t character, int32_t costume)
{
    const CostumeTable& table = kCostumes[character];
    for (int32_t b = 0; b < table.baseCount; ++b) {
        const auto found = m_map.find(table.replacement[0][b]);
        if (found != m_map.end())
            found->second = table.replacement[costume][b];
    }
}

void CostumeData::SetCharacterCostume(int32_t character, int32_t costume)
{
    if (!InRange(character, kPlayableCount) || !InRange(costume, kCostumes[character].costumeCount))
        return;
    m_block.selection[character][0] = costume;
    ApplyCostume(character, costume);
}

bool CostumeData::IsCostumeUnlocked(int32_t character, int32_t costume) const
{
    return TestCostumeBits(character, costume, kStateUnlocked);
}

bool CostumeData::IsCostumeNew(int32_t character, int32_t costume) const
{
    return TestCostumeBits(character, costume, kStateNew);
}

bool CostumeData::TestCostumeBits(int32_t character, int32_t costume, uint32_t mask) const
{
    const uint32_t* word = CostumeWord(const_cast<Block&>(m_block), character, costume);
    return word != nullptr && (*word & mask) != 0;
}

uint32_t CostumeData::SetCostumeUnlocked(int32_t character, int32_t costume, bool unlocked)
{
    return Unlock(CostumeWord(m_block, character, costume), unlocked);
}

void CostumeData::ClearCostumeNew(int32_t character, int32_t costume)
{
    ChangeBits(CostumeWord(m_block, character, costume), kStateNew, false);
}

uint32_t CostumeData::SetCostumeStateBits(int32_t character, int32_t costume, uint32_t mask, bool set)
{
    return ChangeBits(CostumeWord(m_block, character, costume), mask, set);
}

int32_t CostumeData::GetCostumeLoadSet(int32_t character, int32_t costume) const
{
    if (!InRange(character, kPlayableCount) || !InRange(costume, kCostumes[character].costumeCount))
        return kNoLoadSet;
    return kCostumes[character].replacement[costume][0];
}

int32_t CostumeData::GetAccessorySelection(int32_t character, int32_t type) const
{
    if (!InRange(character, kPlayableCount))
        return 0;
    const int32_t t = type >= 1 && type <= 3 ? type : 0;
    return m_block.selection[character][1 + t];
}

void CostumeData::SetAccessorySelection(int32_t character, int32_t type, int32_t option)
{
    if (!InRange(character, kPlayableCount) || !InRange(type, kAccessoryTypeCount) ||
        !InRange(option, kOptionCount[type]))
        return;
    m_block.selection[character][1 + type] = option;
}

bool CostumeData::IsAccessoryUnlocked(int32_t type, int32_t option) const
{
    return TestAccessoryBits(type, option, kStateUnlocked);
}

bool CostumeData::IsAccessoryNew(int32_t type, int32_t option) const
{
    return TestAccessoryBits(type, option, kStateNew);
}

bool CostumeData::TestAccessoryBits(int32_t type, int32_t option, uint32_t mask) const
{
    const uint32_t* word = AccessoryWord(const_cast<Block&>(m_block), type, option);
    return word != nullptr && (*word & mask) != 0;
}

uint32_t CostumeData::SetAccessoryUnlocked(int32_t type, int32_t option, bool unlocked)
{
    return Unlock(AccessoryWord(m_block, type, option), unlocked);
}

void CostumeData::ClearAccessoryNew(int32_t type, int32_t option)
{
    ChangeBits(AccessoryWord(m_block, type, option), kStateNew, false);
}

uint32_t CostumeData::SetAccessoryStateBits(int32_t type, int32_t option, uint32_t mask, bool set)
{
    return ChangeBits(AccessoryWord(m_block, type, option), mask, set);
}

int32_t CostumeData::GetAccessoryLoadSet(int32_t type, int32_t option) const
{
    if (!InRange(type, kAccessoryTypeCount) || !InRange(option, kOptionCount[type]))
        return kNoLoadSet;
    return kAccessories[type][option].loadSet;
}

const CostumePart& CostumeData::GetAccessoryPart(int32_t type, int32_t option) const
{
    if (!InRange(type, kAccessoryTypeCount) || !InRange(option, kOptionCount[type]))
        return kNoPart;
    return kAccessories[type][option].part;
}

bool CostumeData::HasCostume(int32_t type)
{
    return Item::PlayableIndex(FoldType(type)) >= 0;
}

void CostumeData::CollectCostumeParts(int32_t type, std::vector<CostumePart>& out) const
{
    const int32_t b = Item::PlayableIndex(FoldType(type));
    if (!InRange(b, kPlayableCount))
        return;
    for (int32_t t = 0; t < kAccessoryTypeCount; ++t) {
        const int32_t option = m_block.selection[b][1 + t];
        if (!InRange(option, kOptionCount[t]))
            continue;
        const CostumePart& part = kAccessories[t][option].part;
        if (part.itemId < kNoItem)
            out.push_back(part);
    }
}

void CostumeData::CollectFixedParts(int32_t type, std::vector<CostumePart>& out)
{
    const int32_t b = Item::PlayableIndex(type);
    if (!InRange(b, kPlayableCount))
        return;
    for (int32_t i = 0; i < kFixedParts[b].count; ++i)
        out.push_back(kFixedParts[b].parts[i]);
}

void CostumeData::AddCostumeLoadSets(System::LoadsetList& list) const
{
    const System::LoadSetIdHelper* helper = System::LoadSetIdHelper::GetInstance();
    if (helper == nullptr)
        return;
    std::vector<CostumePart> parts;
    for (int32_t c = 0; c < kPlayableCount; ++c) {
        const int32_t type = Item::PlayableCharacterType(c);
        if (!HasCostume(type))
            continue;
        parts.clear();
        CollectCostumeParts(type, parts);
        for (const CostumePart& part : parts)
            list.push_back(helper->FindItemLoadSet(part.itemId));
    }
}

void CostumeData::WriteSave(uint8_t* gameData) const
{
    if (gameData == nullptr)
        return;
    uint8_t* p = gameData + kSaveOffset;
    for (const auto& row : m_block.selection)
        for (int32_t v : row)
            PutWord(p, static_cast<uint32_t>(v)), p += 4;
    for (const auto& row : m_block.costumeStates)
        for (uint32_t v : row)
            PutWord(p, v), p += 4;
    for (const auto& row : m_block.accessoryStates)
        for (uint32_t v : row)
            PutWord(p, v), p += 4;
}

bool CostumeData::IsSaveReadable(const uint8_t* gameData)
{
    const uint8_t* p = gameData + kSaveOffset;
    for (int32_t c = 0; c < kPlayableCount; ++c) {
        if (!InRange(static_cast<int32_t>(GetWord(p)), kCostumes[c].costumeCount))
            return false;
        p += 4;
        for (int32_t type = 0; type < kAccessoryTypeCount; ++type, p += 4)
            if (!InRange(static_cast<int32_t>(GetWord(p)), kOptionCount[type]))
                return false;
    }
    return true;
}

void CostumeData::ReadSave(const uint8_t* gameData)
{
    if (gameData == nullptr)
        return;
    const uint8_t* p = gameData + kSaveOffset;
    for (auto& row : m_block.selection)
        for (int32_t& v : row)
            v = static_cast<int32_t>(GetWord(p)), p += 4;
    for (auto& row : m_block.costumeStates)
        for (uint32_t& v : row)
            v = GetWord(p), p += 4;
    for (auto& row : m_block.accessoryStates)
        for (uint32_t& v : row)
            v = GetWord(p), p += 4;
    for (int32_t c = 0; c < kPlayableCount; ++c) {
        const int32_t costume = m_block.selection[c][0];
        if (InRange(costume, kCostumes[c].costumeCount))
            ApplyCostume(c, costume);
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
    Reset();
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

int32_t FindWornCharacterLoadSet(int32_t characterType)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    if (ids == nullptr)
        return -1;
    int32_t index = ids->FindCharacterLoadSet(characterType);
    if (IsCostumeDataReady())
        CostumeData::GetInstance()->FindEntry(index);
    return index;
}
