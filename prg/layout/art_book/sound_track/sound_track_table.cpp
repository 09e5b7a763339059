#include "layout/art_book/sound_track/sound_track_table.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "character/option/option_manager.h"

namespace Menu {
namespace {

// How one category's tracks are numbered: plain tracks from the first
// stream, then jingles from their own first stream, and the tracks without
// a loop button.
struct CategoryRule {
    int32_t trackCount;
    int32_t jingleCount;
    int32_t firstStream;
    int32_t firstJingleStream;
    int32_t notLoopable[12];  // ended by -1
};
constexpr CategoryRule kCategoryRules[kSoundTrackCategoryCount] = {
    {14, 4, 2000, 2100, {13, 14, 15, 16, 17, -1}},
    {49, 4, 2400, 2500, {42, 43, 44, 45, 49, 50, 51, 52, -1}},
    {50, 2, 2800, 2900, {45, 46, 47, 48, 50, 51, -1}},
    {84, 4, 3200, 3400, {79, 80, 81, 84, 85, 86, 87, -1}},
};

// Category 3's tracks with a second-voice variant; the variant streams run
// from 3300 in this order, except that index 74's variant has no stream.
constexpr int32_t kVoiceCategory = 3;
constexpr int32_t kVoiceIndexes[] = {3,  7,  9,  11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34, 36, 38, 40,
                                     42, 45, 48, 50, 52, 54, 56, 60, 62, 64, 66, 69, 71, 73, 74, 75, 76};
constexpr int32_t kFirstVariantStream = 3300;
constexpr int32_t kVariantWithoutStream = 74;
constexpr int32_t kNoStream = -1;
constexpr int32_t kNoSecondId = -1;

// Placeholders for content this table does not carry: titles numbered from
// the first title id in table order, and one duration.
constexpr int32_t kFirstTitleText = 20046;
constexpr int32_t kPlaceholderDuration = 60;

struct KnownRow {
    int32_t category, index, title, duration;
};
// A known row whose title stays the placeholder.
constexpr int32_t kPlaceholderTitle = 0;
constexpr KnownRow kKnownRows[] = {
    {0, 0, 20168, 154}, {0, 14, 20061, 24}, {1, 0, 20168, 63},
    {3, 3, 20389, 87},  {3, 74, kPlaceholderTitle, 93}, {3, 87, 20434, 45},
};

bool Listed(const int32_t* list, int32_t value)
{
    for (; *list != -1; ++list)
        if (*list == value)
            return true;
    return false;
}

std::array<SoundTrackRecord, kSoundTrackRecordCount> BuildSoundTrackTable()
{
    std::array<SoundTrackRecord, kSoundTrackRecordCount> table{};
    int32_t n = 0;
    int32_t variant = kFirstVariantStream;
    for (int32_t c = 0; c < kSoundTrackCategoryCount; ++c) {
        const CategoryRule& rule = kCategoryRules[c];
        for (int32_t i = 0; i < rule.trackCount + rule.jingleCount; ++i, ++n) {
            SoundTrackRecord& r = table[static_cast<size_t>(n)];
            r.category = c;
            r.index = i;
            r.isJingle = i >= rule.trackCount ? 1 : 0;
            r.streamId = r.isJingle ? rule.firstJingleStream + (i - rule.trackCount) : rule.firstStream + i;
            r.variantStreamId = kNoStream;
            r.secondId = kNoSecondId;
            r.titleTextId = kFirstTitleText + n;
            r.duration = kPlaceholderDuration;
            r.loopable = Listed(rule.notLoopable, i) ? 0 : 1;
            if (c == kVoiceCategory && std::find(std::begin(kVoiceIndexes), std::end(kVoiceIndexes), i) !=
                                           std::end(kVoiceIndexes)) {
                r.hasVoiceVariant = 1;
                if (i != kVariantWithoutStream) {
                    r.variantStreamId = variant++;
                    r.variantDuration = r.duration;
                }
            }
        }
    }
    for (const KnownRow& known : kKnownRows)
        for (SoundTrackRecord& r : table)
            if (r.category == known.category && r.index == known.index) {
                if (known.title != kPlaceholderTitle)
                    r.titleTextId = known.title;
                r.duration = known.duration;
                if (r.variantStreamId != kNoStream)
                    r.variantDuration = known.duration;
            }
    return table;
}

const std::array<SoundTrackRecord, kSoundTrackRecordCount>& SoundTrackTable()
{
    static const std::array<SoundTrackRecord, kSoundTrackRecordCount> table = BuildSoundTrackTable();
    return table;
}

// The variant is played: the record has one with a stream and the second
// voice language is chosen.
bool UsesVariant(const SoundTrackRecord& r)
{
    return r.hasVoiceVariant != 0 && r.variantStreamId != kNoStream &&
           OptionManager::GetInstance()->GetVoiceLanguage() != 0;
}

}  // namespace

const SoundTrackRecord* GetSoundTrackTable()
{
    return SoundTrackTable().data();
}

const SoundTrackRecord* FindSoundTrack(int32_t category, int32_t index)
{
    for (const SoundTrackRecord& r : SoundTrackTable())
        if (r.category == category && r.index == index)
            return &r;
    return nullptr;
}

int32_t SoundTrackGetStreamId(int32_t category, int32_t index)
{
    const SoundTrackRecord* r = FindSoundTrack(category, index);
    return r == nullptr ? kNoStream : (UsesVariant(*r) ? r->variantStreamId : r->streamId);
}

int32_t SoundTrackGetDuration(int32_t category, int32_t index)
{
    const SoundTrackRecord* r = FindSoundTrack(category, index);
    return r == nullptr ? -1 : (UsesVariant(*r) ? r->variantDuration : r->duration);
}

int32_t SoundTrackGetTitleTextId(int32_t category, int32_t index)
{
    const SoundTrackRecord* r = FindSoundTrack(category, index);
    return r != nullptr ? r->titleTextId : -1;
}

int32_t SoundTrackGetSecondId(int32_t category, int32_t index)
{
    const SoundTrackRecord* r = FindSoundTrack(category, index);
    return r != nullptr ? r->secondId : kNoSecondId;
}

bool SoundTrackIsLoopable(int32_t category, int32_t index)
{
    const SoundTrackRecord* r = FindSoundTrack(category, index);
    return r != nullptr && r->loopable != 0;
}

bool SoundTrackIsLoopableStream(int32_t stream)
{
    if (stream == kNoStream)
        return false;
    for (const SoundTrackRecord& r : SoundTrackTable())
        if (r.streamId == stream || r.variantStreamId == stream)
            return r.loopable != 0;
    return false;
}

bool SoundTrackIsJingle(int32_t category, int32_t index)
{
    const SoundTrackRecord* r = FindSoundTrack(category, index);
    return r != nullptr && r->isJingle != 0;
}

bool SoundTrackHasVoiceVariant(int32_t category, int32_t index)
{
    const SoundTrackRecord* r = FindSoundTrack(category, index);
    return r != nullptr && r->hasVoiceVariant != 0;
}

int32_t SoundTrackCount(int32_t category)
{
    if (category < 0 || category >= kSoundTrackCategoryCount)
        return 0;
    return kCategoryRules[category].trackCount + kCategoryRules[category].jingleCount;
}

}  // namespace Menu
