#include "layout/pause/last_saved_text.h"

#include "layout/text/format_text.h"
#include "layout/object/layout_object.h"
#include "layout/message/msg_manager.h"
#include "layout/message/msg_text_ids.h"
#include "system/save/save_data_manager.h"

namespace Layout {
namespace {

// GetLastSavePoint before any save.
constexpr int32_t kNoSavePoint = -1;
// Rooms whose area has no name of its own.
constexpr int32_t kUnnamedAreaRooms[] = {1900000, 2400000, 2600000, 2700000};
constexpr int32_t kLastSavedEmptyMessage = 0;
constexpr int32_t kSavedSecondsAgoMessage = 722;  // up to a minute
constexpr int32_t kSavedMinutesAgoFormat = 723;   // "%d" minutes, up to an hour
constexpr int32_t kSavedLongAgoMessage = 724;     // over an hour
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kSecondsPerHour = 3600;
constexpr int32_t kSaveAgeBufferSize = 128;

bool IsUnnamedAreaRoom(int32_t room)
{
    for (int32_t unnamed : kUnnamedAreaRooms)
        if (room == unnamed)
            return true;
    return false;
}

}  // namespace

void WriteLastSaved(LayoutObject* handle, const LastSavedPanes& panes, int64_t now)
{
    System::SaveDataManager* save = System::SaveDataManager::GetInstance();
    if (save == nullptr || save->GetLastSavePoint() == kNoSavePoint) {
        handle->SetPaneVisible(panes.block, false);
        return;
    }
    handle->SetPaneVisible(panes.block, true);
    const int32_t room = save->GetSavedRoomId();
    if (IsUnnamedAreaRoom(room)) {
        handle->SetMessageText(panes.place, kLastSavedEmptyMessage, false);
    } else {
        handle->SetMessageText(panes.place, Message::GetAreaNameTextId(room), false);
        handle->SetTextMode(panes.place, false);
    }
    handle->SetMessageText(panes.room, Message::GetRoomNameTextId(room), false);
    handle->SetTextMode(panes.room, false);

    // The full values in 64 bits: a 32-bit difference overflows across 2^31.
    // A saved time at or after now is age 0; the unsigned difference of an
    // earlier time is exact where the signed one could overflow.
    const int64_t saved = save->GetLastSaveTime();
    const uint64_t age = saved >= now ? 0 : static_cast<uint64_t>(now) - static_cast<uint64_t>(saved);
    if (age > static_cast<uint64_t>(kSecondsPerHour)) {
        handle->SetMessageText(panes.age, kSavedLongAgoMessage, false);
        handle->SetTextMode(panes.age, false);
    } else if (age > static_cast<uint64_t>(kSecondsPerMinute)) {
        // Message 723 is the format itself; a missing or too long one writes
        // message 0 instead of leaving the previous text.
        const char16_t* format = Message::MsgManager::GetInstance()->GetText(kSavedMinutesAgoFormat);
        char16_t text[kSaveAgeBufferSize] = {};
        if (format != nullptr &&
            FormatText(text, kSaveAgeBufferSize, format, static_cast<int32_t>(age / kSecondsPerMinute)) >= 0)
            handle->SetText(panes.age, text, -1);
        else
            handle->SetMessageText(panes.age, kLastSavedEmptyMessage, false);
    } else if (age > 0) {
        handle->SetMessageText(panes.age, kSavedSecondsAgoMessage, false);
    } else {
        handle->SetMessageText(panes.age, kLastSavedEmptyMessage, false);
    }
}

}  // namespace Layout
