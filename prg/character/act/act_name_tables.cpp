#include "character/act/act_name_tables.h"

#include <cstring>

#include "character/act/act_name_table_names.h"
#include "qmx/math/murmur_hash.h"

namespace Character {
namespace {

constexpr int32_t kNoEntry = -1;
static_assert(ActModeNameTable::kCount == kActModeNameCount && ActMacroNameTable::kCount == kActMacroNameCount);

// One table's lookup structure: a chain head per bucket and a next link
// per entry, names in id order.
template <int32_t N>
struct ActNameIndex {
    explicit ActNameIndex(const char* const* names)
    {
        for (int32_t i = 0; i < N; ++i) {
            entries[i] = {names[i], std::strlen(names[i])};
            heads[i] = kNoEntry;
            next[i] = kNoEntry;
        }
        // Appended at each chain's end, so a chain lists its names in id order.
        int32_t tails[N] = {};
        for (int32_t i = 0; i < N; ++i) {
            const int32_t bucket = BucketOf(entries[i]);
            if (heads[bucket] == kNoEntry)
                heads[bucket] = i;
            else
                next[tails[bucket]] = i;
            tails[bucket] = i;
        }
    }

    static int32_t BucketOf(const ActNameView& name)
    {
        const uint32_t hash = qmx::math::MurmurHash2(name.name, name.length,
                                                     static_cast<uint32_t>(name.length) ^ qmx::math::kMurmurHashSeed);
        return static_cast<int32_t>(hash % static_cast<uint32_t>(N));
    }

    int32_t Find(const ActNameView& name) const
    {
        if (name.name == nullptr && name.length != 0)
            return kNoEntry;
        for (int32_t i = heads[BucketOf(name)]; i != kNoEntry; i = next[i]) {
            if (entries[i].length == name.length && std::memcmp(entries[i].name, name.name, name.length) == 0)
                return i;
        }
        return kNoEntry;
    }

    ActNameView Get(int32_t id) const
    {
        if (id < 0 || id >= N)
            return ActNameView{"", 0};
        return entries[id];
    }

    ActNameView entries[N];
    int32_t heads[N];
    int32_t next[N];
};

const ActNameIndex<kActModeNameCount>& ModeIndex()
{
    static const ActNameIndex<kActModeNameCount> index(kActModeNames);
    return index;
}

const ActNameIndex<kActMacroNameCount>& MacroIndex()
{
    static const ActNameIndex<kActMacroNameCount> index(kActMacroNames);
    return index;
}

}  // namespace

int32_t ActModeNameTable::FindId(const ActNameView& name) { return ModeIndex().Find(name); }
ActNameView ActModeNameTable::GetName(int32_t id) { return ModeIndex().Get(id); }

int32_t ActMacroNameTable::FindId(const ActNameView& name) { return MacroIndex().Find(name); }
int32_t ActMacroNameTable::FindIdByString(const ActNameView* record)
{
    return record != nullptr ? FindId(*record) : InvalidId;
}
ActNameView ActMacroNameTable::GetName(int32_t id) { return MacroIndex().Get(id); }

}  // namespace Character
