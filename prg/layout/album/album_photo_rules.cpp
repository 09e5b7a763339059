#include "layout/album/album_photo_rules.h"

#include "layout/text/format_text.h"

namespace Layout {
namespace {

// Degrees per radian, as the photo records' angles are converted.
constexpr float kAlbumDegreesPerRadian = 57.2957763671875f;
// Inside +-45 degrees (or past +-135) a photo is horizontal.
constexpr float kHorizontalLimit = 45.0f;
constexpr float kTurnedLimit = 135.0f;
constexpr float kTurnedRotation = 180.0f;
constexpr uint64_t kMicrosPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;
// The conversion's range: four-digit years.
constexpr int64_t kLastYear = 9999;
// Edit menu messages: memory (save, delete, view) and album (lock or
// unlock, view).
constexpr int32_t kEditItems[2][AlbumPhotoRules::kEditItems] = {{771, 772, 775}, {773, 775, -1}};
constexpr int32_t kUnlockMessage = 774;

struct CivilDate {
    int64_t year;
    int64_t month;
    int64_t day;
};

// The proleptic Gregorian date of a day count since 1970-01-01.
CivilDate CivilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = days / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

const char* const AlbumPhotoRules::kSortNormalPanes[kSortKeyCount] = {
    "fnt_sortmenu_time_nor", "fnt_sortmenu_pt_nor",  "fnt_sortmenu_dmg_nor",
    "fnt_sortmenu_list_nor", "fnt_sortmenu_mis_nor", "fnt_sortmenu_plac_nor"};
const char* const AlbumPhotoRules::kSortSelectedPanes[kSortKeyCount] = {
    "fnt_sortmenu_time_sel_0000", "fnt_sortmenu_pt_sel",  "fnt_sortmenu_dmg_sel",
    "fnt_sortmenu_list_sel",      "fnt_sortmenu_mis_sel", "fnt_sortmenu_plac_sel"};
const char* const AlbumPhotoRules::kSortIndicatorPatterns[kSortKeyCount] = {
    "fnt_sortmenu_time_sel", "fnt_sortmenu_pt_sel",  "fnt_sortmenu_dmg_sel",
    "fnt_sortmenu_list_sel", "fnt_sortmenu_mis_sel", "fnt_sortmenu_plac_sel"};

PhotoOrientation GetPhotoOrientation(float rollRadians)
{
    const float angle = rollRadians * kAlbumDegreesPerRadian;
    const bool horizontal =
        (angle >= -kHorizontalLimit && angle <= kHorizontalLimit) || angle >= kTurnedLimit || angle <= -kTurnedLimit;
    const bool turned = angle >= kTurnedLimit || angle <= -kHorizontalLimit;
    return {!horizontal, turned ? kTurnedRotation : 0.0f};
}

int32_t FormatPhotoDate(uint64_t captureTime, char16_t* buffer, int32_t capacity)
{
    const int64_t seconds = static_cast<int64_t>(captureTime / kMicrosPerSecond);
    const CivilDate date = CivilFromDays(seconds / kSecondsPerDay);
    // A time past the conversion's range shows the empty date instead of a
    // conversion failure read as a date.
    if (date.year > kLastYear)
        return FormatText(buffer, capacity, u"-/-/-");
    return FormatText(buffer, capacity, u"%d/%d/%d", static_cast<int32_t>(date.year),
                      static_cast<int32_t>(date.month), static_cast<int32_t>(date.day));
}

int32_t GetAlbumPageCount(int32_t count)
{
    return count <= 0 ? 1 : (count - 1) / AlbumPhotoRules::kAlbumCells + 1;
}

int32_t GetAlbumEditItemMessage(int32_t tab, int32_t item, bool locked)
{
    if (tab < 0 || tab > 1 || item < 0 || item >= AlbumPhotoRules::kEditItems)
        return -1;
    if (tab == 1 && item == 0 && locked)
        return kUnlockMessage;
    return kEditItems[tab][item];
}

int32_t GetMemoryRingIndex(int32_t display, int32_t count)
{
    return display >= 0 && display < count ? count - 1 - display : -1;
}

}  // namespace Layout
