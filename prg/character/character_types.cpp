#include "character/character_types.h"

#include <algorithm>
#include <cstring>

#include "qmx/data/name_index_table.h"

namespace Character {
namespace {

const char* const kTypeNames[kCharacterTypeCount] = {
    "DUMMY",
    "VOZI", "ZIDIZE", "DIZ", "VUD", "ZAVURO", "DAVI", "ZAZERE", "ZAZERE2",
    "RUVARU", "DUD", "DIRU", "VEVEROZ", "ROVEDO", "ZOVAVIR", "VADEDA", "DIVOVURO",
    "VOZI_BUDDY", "DIZ_BUDDY",
    "VOZI_SLEEP", "ZIDIZE_SLEEP", "DIZ_SLEEP", "DAVI_SLEEP", "ZUVEDO_SLEEP",
    "VOZI_COS", "DIZ_COS", "VUD_COS", "DAVI_MARRIAGE",
    "KAGOME", "KAGOME2", "TORIKO", "TORIKO2", "TORIKO3", "TORIKO4", "TORIKO5", "TORIKO_EX",
    "KILLER", "HAKAMORI", "YOMIBITO", "CRASH_MAN", "ISAME", "ISAME_LOW", "NURE_MIKO", "NURE_MIKO2",
    "NURE_MIKO3", "KORO_MIKO", "KORO_MIKO2", "KORO_MIKO3", "MUSUBIME", "TADASUME", "HAKOME_K", "HAKOME_G",
    "KUBITSURI_K", "KUBITSURI_G", "TOBIORI_K", "TOBIORI_G", "JISHOU_K", "JISHOU_G", "YUUKON_K", "YUUKON_G",
    "SHIRAGIKU", "SHIRAGIKU2", "BOY_K", "GIRL_K", "GIRL_G", "DOLL", "DOLL2", "KASA_WOMAN",
    "TALL_WOMAN", "OUSE", "OUSE2", "OUSE3", "GHOST_HAND", "SHADOW", "HAKAMORI_STAFF", "SHUT_IN_BOX",
    "KUBITSURI_ROPE", "DUMMY_FRAGMENT_OWNER", "DUMMY_HIT_PARTICLE_OWNER", "DAZORI",
};

// Unsigned byte-wise order of NUL-terminated names.
bool NameBefore(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// The search index of the name lookup: type ids in ascending name order.
struct NameOrder {
    uint32_t ids[kCharacterTypeCount];
    NameOrder()
    {
        for (uint32_t i = 0; i < kCharacterTypeCount; ++i)
            ids[i] = i;
        std::sort(ids, ids + kCharacterTypeCount,
                  [](uint32_t a, uint32_t b) { return NameBefore(kTypeNames[a], kTypeNames[b]); });
    }
};

const NameOrder& Order()
{
    static const NameOrder order;
    return order;
}

// The parameter binding: one record index per type (-1: none).
struct ParamBinding {
    const uint8_t* records = nullptr;
    int64_t index[kCharacterTypeCount] = {};
};
ParamBinding g_params;

uint32_t ParamFileWord(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24; }

// Name message numbers of types 17-27: their base characters'.
int32_t NameMessageOf(uint32_t type)
{
    static const int32_t kRepeats[] = {12200, 12204, 12200, 12202, 12204, 12210, 12218, 12200, 12204, 12206, 12210};
    if (type >= 1 && type <= 16)
        return 12200 + 2 * static_cast<int32_t>(type - 1);
    if (type >= 17 && type <= 27)
        return kRepeats[type - 17];
    if (type >= 28 && type <= 60)
        return 12233 + 3 * static_cast<int32_t>(type - 28);
    if (type == 61)
        return 12329;
    if (type >= 62 && type <= 71)
        return 12332 + 3 * static_cast<int32_t>(type - 62);
    return type == 74 ? 12368 : 0;
}

int32_t GhostEntryOf(uint32_t type)
{
    if (type >= 28 && type <= 34)
        return 216 + static_cast<int32_t>(type - 28);
    if (type == 35)
        return 218;  // shares TORIKO's
    if (type >= 36 && type <= 40)
        return 223 + static_cast<int32_t>(type - 36);
    if (type >= 42 && type <= 60)
        return 228 + static_cast<int32_t>(type - 42);
    if (type >= 62 && type <= 70)
        return 247 + static_cast<int32_t>(type - 62);
    return -1;
}

const int32_t kFullTargets[kTargetPointCount] = {12, 21, 22, 17, 18, 10};
const int32_t kTorikoTargets[kTargetPointCount] = {12, 21, 22, -1, -1, 10};
const int32_t kHeadTarget[kTargetPointCount] = {12, -1, -1, -1, -1, -1};

}  // namespace

uint32_t FindCharacterTypeByName(const char* name, size_t)
{
    if (name == nullptr)
        return kNoCharacterType;
    const uint32_t* first = Order().ids;
    const uint32_t* last = first + kCharacterTypeCount;
    const uint32_t* found =
        std::lower_bound(first, last, name, [](uint32_t id, const char* key) { return NameBefore(kTypeNames[id], key); });
    return found != last && std::strcmp(kTypeNames[*found], name) == 0 ? *found : kNoCharacterType;
}

const char* GetCharacterTypeName(uint32_t type, size_t* length)
{
    const char* name = type < kCharacterTypeCount ? kTypeNames[type] : "";
    if (length != nullptr)
        *length = std::strlen(name);
    return name;
}

void UnbindCharacterParamTable() { g_params = ParamBinding{}; }

bool BindCharacterParamTable(const void* image, uint64_t size)
{
    UnbindCharacterParamTable();
    const qmx::data::NameIndexTable table = qmx::data::NameIndexTable::FromData(image, size);
    // A missing, foreign or malformed index reads as empty: nothing to bind.
    if (table.block == nullptr || table.slotCount == 0)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(image);
    const bool withValues = table.hasValues;
    const uint64_t recordArea = ParamFileWord(bytes + 12);
    // The string block follows the slots and the values (FromData checked
    // that both lie in the image).
    const uint64_t stringStart =
        qmx::data::NameIndexTable::kHeaderSize + uint64_t{table.slotCount} * (withValues ? 12 : 8);
    const qmx::data::ByteRange strings{bytes + stringStart, size - stringStart};
    const qmx::data::NameIndexTable::Compare compare{&qmx::data::NameIndexTable::CompareEntry, &strings};
    // A record must lie wholly inside the image; one outside reads as none.
    const auto inImage = [&](int64_t index) {
        return index >= 0 && recordArea <= size &&
               static_cast<uint64_t>(index) < (size - recordArea) / kCharacterParamRecordSize;
    };
    g_params.records = bytes + (recordArea <= size ? recordArea : 0);
    g_params.index[0] = inImage(0) ? 0 : -1;
    for (uint32_t type = 1; type < kCharacterTypeCount; ++type) {
        const char* name = kTypeNames[type];
        const auto result = qmx::data::NameIndexTable::Find(table, qmx::data::Name{name, std::strlen(name)}, compare);
        int64_t index = -1;
        if (withValues && qmx::data::NameIndexTable::IsFound(result))
            index = *result.value;
        g_params.index[type] = inImage(index) ? index : -1;
    }
    return true;
}

const uint8_t* GetCharacterParam(uint32_t type)
{
    if (g_params.records == nullptr || type >= kCharacterTypeCount || g_params.index[type] < 0)
        return nullptr;
    return g_params.records + static_cast<uint64_t>(g_params.index[type]) * kCharacterParamRecordSize;
}

int32_t GetCharacterNameMessageId(uint32_t type) { return NameMessageOf(type < kCharacterTypeCount ? type : 0); }

int32_t GetGhostEntryNumber(uint32_t type) { return GhostEntryOf(type < kCharacterTypeCount ? type : 0); }

bool HasGhostEntry(uint32_t type) { return GetGhostEntryNumber(type) != -1; }

uint32_t GetCharacterTraits(uint32_t type)
{
    if ((type >= 28 && type <= 64) || (type >= 67 && type <= 70) || (type >= 72 && type <= 74) || type == 79)
        return kTraitHostile | kTraitSpectral;
    if (type == 65 || type == 66 || type == 71)
        return kTraitHostile;
    return type == 75 ? kTraitSpectral : 0;
}

int32_t FindTargetPointJoint(uint32_t type, int32_t n)
{
    if (n < 0 || n >= kTargetPointCount)
        return -1;
    const int32_t* slots = (type == 28 || type == 36 || type == 57) ? kFullTargets
                           : (type == 30 || type == 32)               ? kTorikoTargets
                                                                      : kHeadTarget;
    for (int32_t i = 0; i < kTargetPointCount; ++i) {
        if (slots[i] < 0)
            continue;
        if (n-- == 0)
            return slots[i];
    }
    return -1;
}

Math::Vector4 GetKindOffset(int32_t n)
{
    if (n < 0 || n >= kTargetPointCount)
        n = 0;
    return n == 0 ? Math::Vector4{0, 3, 0, 1} : Math::Vector4{0, 0, 0, 1};
}

}  // namespace Character
