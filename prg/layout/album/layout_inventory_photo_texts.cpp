// The album page's texts and the yes/no answer: the preview of the photo
// under the cursor, the detail view's values, the page line and the
// question's input.
#include "layout/services/album_photo_services.h"
#include "layout/services/layout_story_services.h"
#include "layout/album/album_layout_names.h"
#include "layout/album/album_photo_source.h"
#include "layout/album/layout_inventory_photo.h"
#include "layout/text/format_text.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/message/msg_text_ids.h"
#include "layout/menu_input.h"
#include "layout/layout_menu_services.h"
#include "system/save/album_header.h"
#include "system/save/photo_save_data_manager.h"

namespace Layout {
namespace {

constexpr int32_t kPhotoTextCapacity = 128;
constexpr int32_t kPointsMessage = 84;
constexpr int32_t kPageMessage = 869;
constexpr int32_t kTotalCountMessage = 3008;
constexpr int32_t kTargetCountMessage = 3010;
constexpr int32_t kNoTarget = -1;
constexpr int32_t kPhotoNoLens = -1;
constexpr int32_t kPhotoGuest = 3;
constexpr int32_t kSingleShot = -1;
constexpr int32_t kSequenceOfFour = 0;
constexpr int32_t kSequenceOfEight = 1;
constexpr int32_t kShotsOfFour = 4;
constexpr int32_t kShotsOfEight = 8;
// Locations whose room line reads message 0.
constexpr int32_t kRoomlessLocations[] = {1900000, 2400000, 2600000, 2700000};
constexpr int32_t kRoomlessMessage = 0;
// Menu actions and sounds of the yes/no answer.
constexpr int32_t kConfirmDecide = 40;
constexpr int32_t kConfirmCancel = 41;
constexpr int32_t kConfirmSoundMove = 384;
constexpr int32_t kConfirmSoundDecide = 385;
constexpr int32_t kConfirmSoundCancel = 386;

const char16_t* PhotoMessage(int32_t id)
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* text = messages != nullptr ? messages->GetText(id) : nullptr;
    return text != nullptr ? text : u"";
}

void SetNumberText(LayoutObject* handle, const char* pane, int32_t value)
{
    char16_t text[kPhotoTextCapacity] = {};
    FormatText(text, kPhotoTextCapacity, u"%d", value);
    handle->SetText(pane, text, -1);
}

int32_t RoomLineMessage(int32_t location)
{
    for (int32_t special : kRoomlessLocations)
        if (location == special)
            return kRoomlessMessage;
    return Message::GetRoomNameTextId(location);
}

// The sequence panes: the shot count and the number within it.
void ShowSequence(LayoutObject* handle, const System::AlbumPhotoRecord& record, const char* frame,
                  const char* countPane, const char* numberPane)
{
    handle->SetPaneVisible(frame, record.seriesKind != kSingleShot);
    if (record.seriesKind != kSequenceOfFour && record.seriesKind != kSequenceOfEight)
        return;
    SetNumberText(handle, countPane, record.seriesKind == kSequenceOfFour ? kShotsOfFour : kShotsOfEight);
    SetNumberText(handle, numberPane, record.seriesNumber);
}

}  // namespace

int32_t LayoutInventoryPhoto::GetTargetNameTextId(const System::AlbumPhotoRecord& record)
{
    return System::SubjectTextId(record);
}

const System::AlbumPhotoRecord* LayoutInventoryPhoto::RecordOnTab(int32_t index) const
{
    return FindTabPhoto(m_tab == kTabAlbum, index);
}

void LayoutInventoryPhoto::DateText(const System::AlbumPhotoRecord& record, const char* pane)
{
    char16_t text[kPhotoTextCapacity] = {};
    FormatPhotoDate(record.captureTime, text, kPhotoTextCapacity);
    m_base.SetText(pane, text, -1);
}

void LayoutInventoryPhoto::ShowPreview(int32_t index)
{
    const System::AlbumPhotoRecord* record = RecordOnTab(index);
    m_preview.SetMessageText("sfnt_score_pts_00", kPointsMessage, false);
    ReleaseContext(&m_previewTexture);
    if (record == nullptr) {
        for (const char* pane : {"Pre_photo", "icon_lock", "photo_no_00"})
            m_preview.SetPaneVisible(pane, false);
        m_preview.SetText("sfnt_target_00", u"-", -1);
        m_preview.SetText("sfnt_date_00", u"-/-/-", -1);
        m_preview.SetText("sfnt_place_00", u"-", -1);
        m_preview.SetText("sfnt_place_03", u"", -1);
        m_preview.SetText("sfnt_score_00", u"-", -1);
        m_previewBinding = kPreviewNothing;
        return;
    }
    for (const char* pane : {"Pre_photo_4_hor", "Pre_photo_4_ver", "Pre_photo_8_hor", "Pre_photo_8_ver"})
        m_preview.SetPaneVisible(pane, false);
    m_preview.SetPaneVisible("Pre_photo", true);
    const PhotoOrientation orientation = GetPhotoOrientation(record->rollAngle);
    m_preview.SetPaneVisible("Pre_photo_hor", !orientation.vertical);
    m_preview.SetPaneVisible("Pre_photo_ver", orientation.vertical);
    m_preview.SetPaneRotation(orientation.vertical ? "capture_img_03" : "capture_img_02", orientation.rotationDegrees);
    if (m_tab == kTabMemory) {
        if (const System::PhotoImageBuffer* image = FindMemoryPhotoImage(index))
            m_previewTexture = AcquirePhotoTexture(image, kPhotoDetailTexture);
        PlaceholderCaptures();
        m_previewBinding = kPreviewToBind;
    } else if (qmgl::CTexture* texture = m_albumThumbnails[index % kAlbumCells].GetTexture()) {
        BindCapture(AlbumLayout::kPreviewPanes, AlbumLayout::kPreviewEntries, texture);
        m_previewBinding = kPreviewBound;
    } else {
        PlaceholderCaptures();
        m_previewBinding = kPreviewToBind;
    }
    ShowSequence(&m_preview, *record, "photo_no_00", "sfnt_photo_no_02", "sfnt_photo_no_03");
    m_preview.SetPaneVisible("icon_lock", m_tab == kTabAlbum && record->locked != 0);
    const bool guest = record->characterKind == kPhotoGuest;
    m_preview.SetPaneVisible("zavuro_frame_03", guest);
    m_preview.SetPaneVisible("zavuro_frame_02", guest);
    const int32_t target = GetTargetNameTextId(*record);
    if (target == kNoTarget)
        m_preview.SetText("sfnt_target_00", u"-", -1);
    else
        m_preview.SetMessageText("sfnt_target_00", target, false);
    DateText(*record, "sfnt_date_00");
    m_preview.SetMessageText("sfnt_place_00", Message::GetAreaNameTextId(record->placeId), false);
    m_preview.SetMessageText("sfnt_place_03", RoomLineMessage(record->placeId), false);
    SetNumberText(&m_preview, "sfnt_score_00", record->score);
}

void LayoutInventoryPhoto::FillDetail(int32_t index)
{
    const System::AlbumPhotoRecord* record = RecordOnTab(index);
    if (record == nullptr)
        return;
    const int32_t target = GetTargetNameTextId(*record);
    if (target == kNoTarget)
        m_base.SetText("sfnt_target_01", u"-", -1);
    else
        m_base.SetMessageText("sfnt_target_01", target, false);
    const bool inMission =
        record->mission >= MissionDataManager::GetFirstMissionId() && record->mission <= MissionDataManager::GetLastMissionId();
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point = inMission ? Layout::FindMissionStart(record->mission, &start) : nullptr;
    if (point != nullptr) {
        const MissionRecord& mission = MissionDataManager::GetMission(point->missionRecordIndex);
        char16_t text[kPhotoTextCapacity] = {};
        FormatText(text, kPhotoTextCapacity, u"%ls %ls", PhotoMessage(mission.numberLabel), PhotoMessage(mission.title));
        m_base.SetText("sfnt_mission", text, -1);
    } else {
        m_base.SetText("sfnt_mission", u"-", -1);
    }
    DateText(*record, "sfnt_date_01");
    m_base.SetMessageText("sfnt_place_01", Message::GetAreaNameTextId(record->placeId), false);
    m_base.SetMessageText("sfnt_place_02", RoomLineMessage(record->placeId), false);
    SetNumberText(&m_base, "sfnt_score_01", record->score);
    m_base.SetMessageText("sfnt_score_pts_01", kPointsMessage, false);
    SetNumberText(&m_base, "sfnt_damage", record->damage);
    SetNumberText(&m_base, "sfnt_targetnum", record->targetCount);
    m_base.SetMessageText("sfnt_targetnum_count", kTargetCountMessage, false);
    m_base.SetMessageText("sfnt_category", Message::GetPhotoCategoryTextId(record->photoKind), false);
    const bool guest = record->characterKind == kPhotoGuest;
    if (guest)
        m_base.SetText("sfnt_film", u"-", -1);
    else
        m_base.SetMessageText("sfnt_film", Message::GetFilmNameTextId(record->film), false);
    if (record->lens == kPhotoNoLens)
        m_base.SetText("sfnt_lens", u"-", -1);
    else
        m_base.SetMessageText("sfnt_lens", Message::GetLensNameTextId(record->lens), false);
    m_base.SetMessageText("sfnt_chara", Message::GetCharacterNameTextId(record->characterKind), false);

    for (const char* pane : {"Photo_4_hor", "Photo_4_ver", "Photo_8_hor", "Photo_8_ver", "Arrow_det_hor", "Arrow_det_ver"})
        m_base.SetPaneVisible(pane, false);
    const PhotoOrientation orientation = GetPhotoOrientation(record->rollAngle);
    m_base.SetPaneVisible("Photo_hor", !orientation.vertical);
    m_base.SetPaneVisible("Photo_ver", orientation.vertical);
    m_base.SetPaneRotation(orientation.vertical ? "capture_img_01" : "capture_img_00", orientation.rotationDegrees);
    m_base.SetPaneVisible("capture_img_00", false);
    m_base.SetPaneVisible("capture_img_01", false);
    ShowSequence(&m_base, *record, "photo_no", "sfnt_photo_no_00", "sfnt_photo_no_01");
    m_base.SetPaneVisible("zavuro_frame_00", guest);
    m_base.SetPaneVisible("zavuro_frame_01", guest);

    ReleaseContext(&m_detailTexture);
    const System::PhotoImageBuffer* image = nullptr;
    if (m_tab == kTabAlbum) {
        const System::PhotoSaveDataManager* album = System::PhotoSaveDataManager::GetInstance();
        image = album != nullptr ? album->GetViewTexture() : nullptr;
    } else {
        image = FindMemoryPhotoImage(index);
    }
    if (image != nullptr)
        m_detailTexture = AcquirePhotoTexture(image, kPhotoDetailTexture);
}

void LayoutInventoryPhoto::ShowPageInfo()
{
    const int32_t count = GetAlbumPhotoCount();
    const int32_t pages = GetAlbumPageCount(count);
    char16_t text[kPhotoTextCapacity] = {};
    FormatText(text, kPhotoTextCapacity, u"%d/%d", m_pageNumber, pages);
    m_base.SetText("sfnt_page_num", text, -1);
    m_base.SetMessageText("sfnt_page", kPageMessage, false);
    SetNumberText(&m_base, "sfnt_total_score_num", count);
    m_base.SetMessageText("sfnt_total_score_count", kTotalCountMessage, false);
    m_base.SetPaneVisible("G_arrow_00l", pages > 1);
    m_base.SetPaneVisible("G_arrow_00r", pages > 1);
}

void LayoutInventoryPhoto::UpdateConfirm()
{
    LayoutMenuServices* services = GetLayoutMenuServices();
    if (services->IsActionPressed(kConfirmDecide)) {
        if (m_confirmChoice == AlbumLayout::kChoiceNo) {
            m_state = kAnsweredNo;
        } else {
            m_state = kEditClosingAfterYes;
            m_editMenu.PlayAnimation("MENU_OUT", AlbumLayout::kAnimationSpeed, true);
        }
        for (LayoutObject& answer : m_yesNo)
            answer.PlayAnimation("YESNO_DECIDE_CURSOR", AlbumLayout::kAnimationSpeed, true);
        services->PlaySe(kConfirmSoundDecide);
        return;
    }
    if (services->IsActionPressed(kConfirmCancel)) {
        m_confirmChoice = AlbumLayout::kChoiceNo;
        SetYesNoCursor(AlbumLayout::kChoiceNo);
        m_state = kAnsweredNo;
        for (LayoutObject& answer : m_yesNo)
            answer.PlayAnimation("YESNO_OUT_CURSOR", AlbumLayout::kAnimationSpeed, true);
        services->PlaySe(kConfirmSoundCancel);
        return;
    }
    const Menu::MenuInput input = Menu::ReadMenuInput(Menu::kInputButtonsAndStick);
    int32_t choice = m_confirmChoice;
    if (m_confirmChoice == AlbumLayout::kChoiceNo && input.left)
        choice = AlbumLayout::kChoiceYes;
    else if (m_confirmChoice == AlbumLayout::kChoiceYes && input.right)
        choice = AlbumLayout::kChoiceNo;
    if (choice == m_confirmChoice)
        return;
    m_confirmChoice = choice;
    SetYesNoCursor(choice);
    services->PlaySe(kConfirmSoundMove);
}

}  // namespace Layout
