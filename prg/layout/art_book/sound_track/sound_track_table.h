// The art book's sound track table: 211 built-in records of the music of
// the four art book categories, grouped by category and in index order
// within each, and the lookups the sound track menu and layout use. A
// record is found by (category, index); a lookup that finds none gives the
// answer named beside it.
//
// The rule data (streams, jingles, loop buttons, voice variants) is the
// game's; titles and durations are content that ships with the art book's
// message files, so rows other than the few known ones carry placeholders.
//
// Thread rules: the table is constant; the lookups that read the voice
// language run on the update thread.
#pragma once
#include <cstdint>

namespace Menu {

struct SoundTrackRecord {
    int32_t category;  // 0-3
    int32_t index;     // track number in the category, from 0
    uint8_t hasVoiceVariant;
    uint8_t isJingle;  // a short piece played once on the second player
    uint8_t reserved0[2];
    int32_t streamId;
    int32_t variantStreamId;  // for the second voice language, -1 none
    int32_t secondId;         // -1 in every record
    int32_t titleTextId;
    int32_t duration;         // seconds
    int32_t variantDuration;  // seconds, 0 without a variant
    uint8_t loopable;         // the loop button is offered
    uint8_t reserved1[3];
};
static_assert(sizeof(SoundTrackRecord) == 40, "a sound track record is 40 bytes");

constexpr int32_t kSoundTrackCategoryCount = 4;
constexpr int32_t kSoundTrackRecordCount = 211;

// The whole table, in its order.
const SoundTrackRecord* GetSoundTrackTable();
// Null when no record matches.
const SoundTrackRecord* FindSoundTrack(int32_t category, int32_t index);

// The variant stream when the record has one and the voice language is not
// 0; else the stream; -1 when not found.
int32_t SoundTrackGetStreamId(int32_t category, int32_t index);
// The variant's duration under the same condition, else the duration; -1
// when not found.
int32_t SoundTrackGetDuration(int32_t category, int32_t index);
int32_t SoundTrackGetTitleTextId(int32_t category, int32_t index);  // -1 when not found
int32_t SoundTrackGetSecondId(int32_t category, int32_t index);     // -1 when not found
bool SoundTrackIsLoopable(int32_t category, int32_t index);
// The loop flag of the first record with the stream or variant stream;
// false for -1 or when none has it.
bool SoundTrackIsLoopableStream(int32_t stream);
bool SoundTrackIsJingle(int32_t category, int32_t index);
bool SoundTrackHasVoiceVariant(int32_t category, int32_t index);
// Records of the category; 0 for any other value.
int32_t SoundTrackCount(int32_t category);

}  // namespace Menu
