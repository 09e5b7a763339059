#include "sound/language_tables.h"

#include <array>
#include <functional>
#include <map>

#include "system/singleton_ptr.h"
#include "sound/game_sound_services.h"
#include "system/memory/byte_allocator.h"

namespace Sound {
namespace {

// A run of keys [first, last] whose values are key + offset.
struct KeyRun {
    int32_t first;
    int32_t last;
    int32_t offset;
};

template <size_t N, size_t R>
constexpr std::array<LanguageRow, N> RowsOfRuns(const KeyRun (&runs)[R])
{
    std::array<LanguageRow, N> rows{};
    size_t n = 0;
    for (const KeyRun& run : runs) {
        for (int32_t key = run.first; key <= run.last; ++key)
            rows[n++] = LanguageRow{key, key + run.offset, 0};
    }
    return rows;
}

template <size_t R>
constexpr size_t CountOfRuns(const KeyRun (&runs)[R])
{
    size_t n = 0;
    for (const KeyRun& run : runs)
        n += static_cast<size_t>(run.last - run.first + 1);
    return n;
}

// Every BGM id of the second language is 200 above the first's.
constexpr int32_t kBgmOffset = 200;
constexpr KeyRun kBgmRuns[] = {
    {0, 41, kBgmOffset},       {99, 100, kBgmOffset},   {811, 811, kBgmOffset},
    {820, 825, kBgmOffset},    {1201, 1221, kBgmOffset}, {1224, 1256, kBgmOffset},
    {1258, 1262, kBgmOffset},  {1264, 1269, kBgmOffset}, {1272, 1277, kBgmOffset},
    {1300, 1300, kBgmOffset},  {1305, 1306, kBgmOffset}, {1310, 1311, kBgmOffset},
    {1320, 1320, kBgmOffset},  {1330, 1331, kBgmOffset}, {1340, 1365, kBgmOffset},
    {1600, 1666, kBgmOffset},
};

// Pack 0's second-language lines follow its first-language ones; pack 1's
// sit 513 above, with a few lines shared by both languages (offset 0).
constexpr KeyRun kVoiceRuns[] = {
    {13, 419, 408},     {1006, 1079, 513}, {1080, 1080, 0},    {1081, 1092, 513},
    {1093, 1093, 936},  {1094, 1094, 513}, {1095, 1095, 935},  {1096, 1246, 513},
    {1247, 1247, 0},    {1248, 1248, 513}, {1249, 1249, 0},    {1250, 1278, 513},
    {1279, 1279, 0},    {1280, 1451, 513}, {1452, 1453, 0},    {1454, 1455, 513},
    {1456, 1460, 0},    {1461, 1462, 513}, {1463, 1463, 0},    {1464, 1515, 513},
};

// The second-language bank file is the next file-table entry. 3038 appears
// twice as shipped; the map keeps its first row.
constexpr KeyRun kSeBankRuns[] = {
    {2914, 2914, 1}, {2917, 2917, 1}, {2920, 2920, 1}, {2929, 2929, 1}, {2932, 2932, 1},
    {2935, 2935, 1}, {2938, 2938, 1}, {2941, 2941, 1}, {2944, 2944, 1}, {2947, 2947, 1},
    {2950, 2950, 1}, {2953, 2953, 1}, {2956, 2956, 1}, {2959, 2959, 1}, {2962, 2962, 1},
    {2965, 2965, 1}, {2968, 2968, 1}, {2971, 2971, 1}, {2974, 2974, 1}, {2977, 2977, 1},
    {2980, 2980, 1}, {2983, 2983, 1}, {2986, 2986, 1}, {2989, 2989, 1}, {2992, 2992, 1},
    {2995, 2995, 1}, {2998, 2998, 1}, {3001, 3001, 1}, {3004, 3004, 1}, {3007, 3007, 1},
    {3009, 3009, 1}, {3011, 3011, 1}, {3013, 3013, 1}, {3016, 3016, 1}, {3018, 3018, 1},
    {2923, 2923, 1}, {2926, 2926, 1}, {3020, 3020, 1}, {3022, 3022, 1}, {3024, 3024, 1},
    {3026, 3026, 1}, {3028, 3028, 1}, {3030, 3030, 1}, {3032, 3032, 1}, {3034, 3034, 1},
    {3036, 3036, 1}, {3038, 3038, 1}, {3038, 3038, 1}, {3053, 3053, 1}, {3055, 3055, 1},
    {3057, 3057, 1}, {3059, 3059, 1}, {3064, 3064, 1}, {3066, 3066, 1},
};

static_assert(CountOfRuns(kBgmRuns) == kBgmLanguageRows);
static_assert(CountOfRuns(kVoiceRuns) == kVoiceLanguageRows);
static_assert(CountOfRuns(kSeBankRuns) == kSeBankLanguageRows);

constexpr auto kBgmRows = RowsOfRuns<kBgmLanguageRows>(kBgmRuns);
constexpr auto kVoiceRows = RowsOfRuns<kVoiceLanguageRows>(kVoiceRuns);
constexpr auto kSeBankRows = RowsOfRuns<kSeBankLanguageRows>(kSeBankRuns);

using LanguageMap =
    std::map<int32_t, const int32_t*, std::less<int32_t>,
             System::arena_allocator<std::pair<const int32_t, const int32_t*>,
                                     System::get_sound_safe_allocator>>;

// One map per table; the tag type gives each table its own holder.
template <int Tag>
class LanguageTable {
public:
    void Build(const LanguageRow* rows, int32_t count)
    {
        m_map.clear();
        // emplace keeps the first value of a repeated key.
        for (int32_t i = 0; i < count; ++i)
            m_map.emplace(rows[i].key, &rows[i].value);
    }
    const LanguageMap& Map() const { return m_map; }

private:
    LanguageMap m_map;
};

using BgmTable = LanguageTable<0>;
using VoiceTable = LanguageTable<1>;
using SeBankTable = LanguageTable<2>;

template <class Table>
void BuildTable(const LanguageRow* rows, int32_t count)
{
    System::SingletonPtr<Table>::GetInstance()->Build(rows, count);
}

template <class Table>
void ClearTable()
{
    const System::SingletonInvalidateEvent event{};
    System::SingletonPtr<Table>::Holder().Handle(event);
}

template <class Table>
int32_t CountKeys()
{
    const Table* table = System::SingletonPtr<Table>::Holder().Peek();
    return table != nullptr ? static_cast<int32_t>(table->Map().size()) : 0;
}

template <class Table>
int32_t Remap(int32_t id)
{
    if (QueryVoiceLanguage() == 0)
        return id;
    const Table* table = System::SingletonPtr<Table>::Holder().Peek();
    if (table == nullptr)
        return id;
    const auto found = table->Map().find(id);
    return found != table->Map().end() ? *found->second : id;
}

}  // namespace

const LanguageRow* GetBgmLanguageRows()
{
    return kBgmRows.data();
}

const LanguageRow* GetVoiceLanguageRows()
{
    return kVoiceRows.data();
}

const LanguageRow* GetSeBankLanguageRows()
{
    return kSeBankRows.data();
}

void BuildLanguageTables()
{
    BuildTable<BgmTable>(kBgmRows.data(), kBgmLanguageRows);
    BuildTable<VoiceTable>(kVoiceRows.data(), kVoiceLanguageRows);
    BuildTable<SeBankTable>(kSeBankRows.data(), kSeBankLanguageRows);
}

void ClearLanguageTables()
{
    ClearTable<BgmTable>();
    ClearTable<VoiceTable>();
    ClearTable<SeBankTable>();
}

int32_t CountBgmLanguageKeys()
{
    return CountKeys<BgmTable>();
}

int32_t CountVoiceLanguageKeys()
{
    return CountKeys<VoiceTable>();
}

int32_t CountSeBankLanguageKeys()
{
    return CountKeys<SeBankTable>();
}

int32_t RemapBgmId(int32_t id)
{
    return Remap<BgmTable>(id);
}

int32_t RemapVoiceId(int32_t id)
{
    return Remap<VoiceTable>(id);
}

int32_t RemapSeBankFile(int32_t fileIndex)
{
    return Remap<SeBankTable>(fileIndex);
}

}  // namespace Sound
