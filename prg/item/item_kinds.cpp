#include "item/item_kinds.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Item {
namespace {

const char* const kItemKindNames[kItemKindCount] = {
    "DUMMY",           "ACCENTUATE_LIGHT",  "DUMMY_ITEM",        "FLASH_LIGHT",      "FRAGMENT",
    "PUT_CAMERA_A",    "PUT_MANYOUGAN",     "PUT_GOSINSUI",      "PUT_CAM_BOX",      "PUT_MINI_BOX",
    "PUT_OLD_BOOK",    "PUT_OLD_MEMO",      "PUT_NEW_MEMO",      "PUT_FILM",         "PUT_MIRRORSTONE",
    "JISHOU_K_KNIFE",  "JISHOU_G_KNIFE",    "SHIRAGIKU_DOLL",    "KILLER_TORCH",     "KILLER_KNIFE",
    "HAKAMORI_STAFF",  "HAKAMORI_FIREBALL", "KAGOME_HAIR",       "KAGOME_FRAGMENT",  "KAGOME2_HAIR",
    "KAGOME2_FRAGMENT", "YOMIBITO_MASK",    "YOMIBITO_BOX",      "MUSUBIME_SPIRIT",  "MUSUBIME_FRAGMENT",
    "PUT_NO_MODEL",    "TADASUME_SPIRIT",   "PUT_HOZUKI",        "VOZI_CAMERA",      "DIZ_CAMERA",
    "VUD_CAMERA",      "SPIRITUAL_LIGHT",   "PUT_CAMERA_B",      "PUT_PHOTOGRAPH",   "PUT_ENVELOPE_S",
    "PUT_PAMPHLET",    "PUT_ZIDIZE_YOSUGA", "PUT_OLD_DOCUMENTS", "PUT_OLD_NOTEBOOK", "PUT_ENVELOPE_L",
    "PUT_HAIR",        "PUT_ZUDA_BAG",      "PUT_CAMERA_C",      "ACS_GLASS_1",      "ACS_GLASS_2",
    "ACS_GLASS_3",     "ACS_GLASS_4",       "ACS_GLASS_5",       "ACS_GLASS_6",      "ACS_EAR_RABBIT",
    "ACS_EAR_FOX",     "ACS_EAR_CAT",       "ACS_TAIL_RABBIT",   "ACS_TAIL_FOX",     "ACS_TAIL_CAT",
    "PUT_ALBUM",       "ACS_KAT_VOZI",      "ACS_KAT_DIZ",       "ACS_HIGA_W_VOZI",  "ACS_HIGA_W_DIZ",
    "ACS_HIGA_B_VOZI", "ACS_HIGA_B_DIZ",    "ACS_CAM_VOZI",      "ACS_CAM_DIZ",      "ACS_CAM_VUD",
    "ACS_RING_VOZI",   "ACS_RING_DIZ",      "ACS_MAGI_VOZI",     "ACS_MAGI_DIZ",     "ACS_VELM_H_VOZI",
};

constexpr int32_t kGhostHeldKinds[] = {15, 16, 18, 19, 20, 26, 27, 28, 29, 31};

// Byte-wise over unsigned characters, as the kind index is sorted.
bool KindNameBefore(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0;  // strcmp compares as unsigned char
}

// The kind ids in name order, built once.
const std::array<int32_t, kItemKindCount>& SortedKinds()
{
    static const std::array<int32_t, kItemKindCount> sorted = [] {
        std::array<int32_t, kItemKindCount> kinds{};
        for (int32_t i = 0; i < kItemKindCount; ++i)
            kinds[i] = i;
        std::sort(kinds.begin(), kinds.end(),
                  [](int32_t a, int32_t b) { return KindNameBefore(kItemKindNames[a], kItemKindNames[b]); });
        return kinds;
    }();
    return sorted;
}

}  // namespace

int32_t FindItemKind(const char* name)
{
    if (name == nullptr)
        return kNoItemKind;
    const std::array<int32_t, kItemKindCount>& sorted = SortedKinds();
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), name, [](int32_t kind, const char* key) {
        return KindNameBefore(kItemKindNames[kind], key);
    });
    if (it != sorted.end() && std::strcmp(kItemKindNames[*it], name) == 0)
        return *it;
    return kNoItemKind;
}

ItemKindName GetItemKindName(int32_t kind)
{
    const char* name = static_cast<uint32_t>(kind) < kItemKindCount ? kItemKindNames[kind] : "";
    return ItemKindName{name, std::strlen(name)};
}

bool IsGhostHeldItemKind(int32_t kind)
{
    return std::find(std::begin(kGhostHeldKinds), std::end(kGhostHeldKinds), kind) != std::end(kGhostHeldKinds);
}

}  // namespace Item
