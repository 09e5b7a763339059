#include "layout/option/option_top_tables.h"

#include <cstdio>

namespace Layout {
namespace {

constexpr int32_t kTopItemMessageIds[kOptionTopItemCount] = {326, 327, 328, 21177, 21176, 21079};

constexpr int32_t kOptionMessageIds[kOptionMessageIdCount] = {
    957,   991,   338,   339,   340,   341,                         // basic descriptions
    370,   371,   372,   373,                                       // camera descriptions
    377,   378,   380,   876,   21007,                              // display and sound descriptions
    0,                                                              // no message
    21153, 21154, 21155, 21156, 21160, 21161,                       // graphics descriptions
    347,   346,                                                     // off / on
    953,   990,   332,   333,   334,   335,                         // basic labels
    954,   955,                                                     // button layouts
    350,   351,                                                     // invert switches
    332,   333,   334,   335,                                       // camera labels
    384,   383,                                                     // subtitle descriptions
    958,   959,   995,   994,   352,   353,   356,   357,   360,   361, 364, 365,  // basic value descriptions
    875,   874,                                                     // voice languages
    21001, 21002, 21003, 21004, 21005, 21006,                       // text languages
    963,   964,   965,   966,   970,   971,                         // graphics labels
    21167, 21168, 21169, 21170, 21171, 21172, 21173, 21174,         // resolutions
    977,   978,   979,   0,                                         // display modes
    980,   981,   982,   21175,                                     // qualities
    984,   983,                                                     // effect switches
};

constexpr int32_t kActionIcons[kOptionActionCount] = {31, 40, 4,  3,  11, 13, 17, 14, 1,  2,  44, 43,
                                                      45, 46, 7,  47, 48, 49, 50, 8,  51, 52, 53, 54};

constexpr int32_t kKeyIcons[kOptionKeyIndexCount] = {
    84,  88,  89,  90,  91,  92,  93,  94,  95,  85,  86,  100, 98,  142, 78,  82,  141, 149, 129, 79,  153,
    65,  70,  73,  77,  80,  83,  96,  97,  99,  101, 102, 125, 130, 138, 139, 140, 144, 145, 150, 151, 152,
    154, 155, 156, 157, 159, 56,  57,  58,  59,  60,  61,  62,  63,  64,  55,  160, 161, 72,  164, 163, 131,
    74,  67,  75,  158, 81,  126, 146, 66,  108, 104, 122, 105, 121, 123, 107, 109, 124, 103, 120, 111, 112,
    113, 114, 115, 116, 117, 118, 119, 110, 106, 127, 128, 68,  147, 148, 69,  12,  132, 134, 133};

// Room for "^20~NNN~" and its terminator.
constexpr int32_t kIconTagCapacity = 12;
// The icon tag code of the layout text engine, written in hexadecimal.
constexpr int32_t kIconTagCode = 0x20;

struct IconTag {
    char16_t text[kIconTagCapacity];
};

IconTag MakeIconTag(int32_t icon)
{
    char narrow[kIconTagCapacity] = {};
    std::snprintf(narrow, sizeof(narrow), "^%x~%02d~", kIconTagCode, icon);
    IconTag tag{};
    for (int32_t i = 0; i < kIconTagCapacity && narrow[i] != '\0'; ++i)
        tag.text[i] = static_cast<char16_t>(narrow[i]);
    return tag;
}

template <int32_t N>
struct IconTagTable {
    explicit IconTagTable(const int32_t (&icons)[N])
    {
        for (int32_t i = 0; i < N; ++i)
            tags[i] = MakeIconTag(icons[i]);
    }
    IconTag tags[N];
};

const IconTagTable<kOptionActionCount> g_actionTags(kActionIcons);
const IconTagTable<kOptionKeyIndexCount> g_keyTags(kKeyIcons);

}  // namespace

int32_t OptionTopItemMessageId(int32_t item)
{
    return item >= 0 && item < kOptionTopItemCount ? kTopItemMessageIds[item] : 0;
}

int32_t OptionMessageId(int32_t index)
{
    return index >= 0 && index < kOptionMessageIdCount ? kOptionMessageIds[index] : 0;
}

int32_t OptionMessageId(OptionTextRange range, int32_t value)
{
    return value >= 0 && value < range.count ? OptionMessageId(range.first + value) : 0;
}

int32_t OptionButtonLayoutMessageId(int32_t layout)
{
    return OptionMessageId(kOptionButtonLayoutRange, layout != 0 ? 1 : 0);
}

const char16_t* OptionActionIconTag(int32_t action)
{
    return action >= 0 && action < kOptionActionCount ? g_actionTags.tags[action].text : nullptr;
}

const char16_t* OptionKeyIconTag(int32_t key)
{
    return key >= 0 && key < kOptionKeyIndexCount ? g_keyTags.tags[key].text : nullptr;
}

}  // namespace Layout
