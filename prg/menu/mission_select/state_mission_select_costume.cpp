// The costume select sub-screen of the mission select state: entering and
// leaving it, equipping and buying catalogue rows, and the answers of its
// purchase and leave questions.
#include "item/equipment/costume_data.h"
#include "item/inventory/item_state.h"
#include "layout/common/layout_common_window.h"
#include "layout/layout_manager.h"
#include "layout/mission_select/layout_costume_select.h"
#include "layout/mission_select/layout_mission_select.h"
#include "layout/message/msg_manager.h"
#include "menu/menu_services.h"
#include "layout/mission_select/costume_catalogue.h"
#include "menu/mission_select/state_mission_select_top.h"
#include "system/milestone_report.h"
#include "system/save/save_data_manager.h"

namespace Menu {
namespace {

constexpr int32_t kCostumeSoundCursor = 384;
constexpr int32_t kCostumeSoundDecide = 385;
// The common window's yes/no question with the cursor on "no", and its
// window with an "ok" button.
constexpr uint32_t kCostumeYesNoOnNo = 0x20003;
constexpr uint32_t kCostumeOkWindow = 2;
constexpr int32_t kLeaveQuestion = 844;
constexpr int32_t kPurchaseQuestion = 21029;
constexpr int32_t kPointsShortMessage = 21030;
// What a purchase tells, by the character that bought: a costume, an accessory.
constexpr int32_t kBoughtMessages[3][2] = {{846, 21035}, {847, 21036}, {848, 21037}};
// The layout manager's draw context and screen state while the costume
// screen is up, and back on the mission screens.
constexpr int32_t kCostumeDrawContext = 2;
constexpr int32_t kCostumeScreenState = 4;
constexpr int32_t kMissionDrawContext = 0;
constexpr int32_t kMissionScreenState = 1;

void PlayCostumeSe(int32_t id)
{
    GetMenuServices()->PlaySe(id);
}

void SetCostumeScreen(int32_t drawContext, int32_t screenState)
{
    if (Layout::LayoutManager* manager = Layout::LayoutManager::GetInstance()) {
        manager->SetDrawContextKind(drawContext);
        manager->SetScreenState(screenState);
    }
}

// The name text of a row, for the formats of the purchase messages.
const char16_t* RowNameText(const CostumeCatalogueRow& row)
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    const char16_t* text = messages != nullptr ? messages->GetText(row.nameMessageId) : nullptr;
    return text != nullptr ? text : u"";
}

// The window is answered: closed, with yes or otherwise.
bool IsWindowAnswered()
{
    return !Layout::IsCommonWindowOpen();
}

}  // namespace

void StateMissionSelectTop::ResetPurchase()
{
    m_purchaseStep = kNoPurchase;
    m_purchaseCharacter = -1;
    m_purchaseCategory = -1;
    m_purchaseName = -1;
    m_purchaseEntry = -1;
    m_affordable = false;
}

void StateMissionSelectTop::ResetView()
{
    m_view.Reset();
}

void StateMissionSelectTop::OnOpenCostumeSelect()
{
    m_difficulty.SetLocked(false);
    if (m_missionLayout != nullptr) {
        if (m_subScreen == kMissionList)
            m_missionLayout->Close();
        else
            m_missionLayout->CloseForStart(m_subScreen == kLoadout);
    }
    m_savedSubScreen = m_subScreen;
    m_subScreen = kCostume;
    m_reopen = true;
    SetCostumeScreen(kCostumeDrawContext, kCostumeScreenState);
    PlayCostumeSe(kCostumeSoundDecide);
    CaptureSelections();
    m_character = 0;
    RequestEquippedPreviews(0);
    ResetView();
    System::ReportMilestone("menu: costume select opens");
}

void StateMissionSelectTop::LeaveCostumeSelect()
{
    if (m_subScreen == kCostume)
        LeaveCostumeSteps();
}

void StateMissionSelectTop::LeaveCostumeSteps()
{
    // Purchases stay in the live save data until the game is next saved.
    if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance())
        saves->StoreCostumeAndPoints();
    m_reopen = true;
    m_subScreen = m_savedSubScreen;
    if (m_costumeLayout != nullptr)
        m_costumeLayout->Close();
    m_costume.Clear();
    ReleasePreviews();
    SetCostumeScreen(kMissionDrawContext, kMissionScreenState);
    System::ReportMilestone("menu: costume select closes");
}

void StateMissionSelectTop::OnCostumeLeaveAsked()
{
    PlayCostumeSe(kCostumeSoundDecide);
    Layout::OpenCommonWindow(kLeaveQuestion, kCostumeYesNoOnNo, -1, 0);
    m_costumeMode = kMessageOpen;
    ResetPurchase();
}

void StateMissionSelectTop::OnCostumeCursorMoved(int32_t character, int32_t entry)
{
    if (m_costumeLayout != nullptr)
        m_costumeLayout->MoveCursor(character, entry, false);
    PlayCostumeSe(kCostumeSoundCursor);
}

void StateMissionSelectTop::OnCostumeCharacterChanged(int32_t character, int32_t entry)
{
    m_character = character;
    if (m_costumeLayout != nullptr)
        m_costumeLayout->MoveCursor(character, entry, true);
    RequestEquippedPreviews(character);
    PlayCostumeSe(kCostumeSoundCursor);
    m_view.characterChanged = true;
}

void StateMissionSelectTop::OnPreviewViewChanged(float angle, int32_t zoom)
{
    m_view.angle = angle;
    m_view.zoom = zoom;
    m_view.zoomChanged = m_view.lastZoom != zoom;
}

void StateMissionSelectTop::OnCostumeEntryDecided(int32_t character, int32_t entry, bool silent)
{
    const CostumeEntryPlace place = CostumeCatalogue::SplitEntry(character, entry);
    const CostumeCatalogueRow* row = CostumeCatalogue::GetRow(character, place.category, place.row);
    if (row == nullptr || character < 0 || character >= CostumeWorkRecord::kCharacterCount)
        return;
    if (!IsCostumeRowOwned(character, place.category, place.row)) {
        if (row->price < 1)
            return;
        const int32_t points = Item::ItemState::GetInstance()->GetPoints();
        Layout::OpenCommonWindow(kPurchaseQuestion, kCostumeYesNoOnNo, -1, 0, RowNameText(*row), row->price, points);
        m_costumeMode = kPurchaseAsked;
        m_purchaseEntry = entry;
        m_purchaseStep = kAsked;
        m_purchaseCharacter = character;
        m_purchaseCategory = place.category;
        m_purchaseName = row->nameMessageId;
        m_affordable = row->price <= points;
        PlayCostumeSe(kCostumeSoundDecide);
        return;
    }
    int32_t& choice = m_work.choices[character][place.category];
    if (place.category == CostumeCatalogue::kCostumeCategory)
        choice = row->id;
    else
        choice = choice == row->id ? 0 : row->id;
    if (m_costumeLayout != nullptr)
        m_costumeLayout->MoveCursor(character, entry, false);
    RequestEquippedPreviews(character);
    if (!silent)
        PlayCostumeSe(kCostumeSoundCursor);
}

void StateMissionSelectTop::RequestEquippedPreviews(int32_t character)
{
    for (int32_t entry = 0; entry < CostumeCatalogue::GetEntryCount(character); ++entry)
        if (IsEntryEquipped(character, entry))
            RequestPreview(character, entry);
}

void StateMissionSelectTop::UpdatePurchaseAnswer()
{
    if (m_purchaseStep != kAsked || !IsWindowAnswered())
        return;
    if (!Layout::GetCommonWindowResultFlag()) {
        m_costumeMode = kBrowsing;
        m_purchaseStep = kNoPurchase;
        return;
    }
    if (!m_affordable) {
        Layout::OpenCommonWindow(kPointsShortMessage, kCostumeOkWindow, -1, 0);
        m_purchaseStep = kPointsShort;
        m_costumeMode = kMessageOpen;
        return;
    }
    const CostumeEntryPlace place = CostumeCatalogue::SplitEntry(m_character, m_purchaseEntry);
    const CostumeCatalogueRow* row = CostumeCatalogue::GetRow(m_character, place.category, place.row);
    if (row == nullptr) {
        m_costumeMode = kBrowsing;
        m_purchaseStep = kNoPurchase;
        return;
    }
    Item::ItemState* items = Item::ItemState::GetInstance();
    items->SetPoints(items->GetPoints() - row->price);
    CostumeData* data = CostumeData::GetInstance();
    if (place.category == CostumeCatalogue::kCostumeCategory)
        data->SetCostumeUnlocked(CostumeCatalogue::GetCostumeCharacter(m_character), row->id, true);
    else
        data->SetAccessoryUnlocked(CostumeCatalogue::CategoryToAccessoryKind(place.category), row->id, true);
    OnCostumeEntryDecided(m_character, m_purchaseEntry, true);
    const int32_t buyer = m_purchaseCharacter >= 0 && m_purchaseCharacter < 3 ? m_purchaseCharacter : 0;
    const int32_t message = kBoughtMessages[buyer][m_purchaseCategory == CostumeCatalogue::kCostumeCategory ? 0 : 1];
    Layout::OpenCommonWindow(message, kCostumeOkWindow, -1, 0, RowNameText(*row));
    m_purchaseStep = kBought;
    m_costumeMode = kMessageOpen;
}

void StateMissionSelectTop::UpdateMessageWindow()
{
    if (!IsWindowAnswered())
        return;
    if (m_purchaseStep == kPointsShort || m_purchaseStep == kBought) {
        m_costumeMode = kBrowsing;
        m_purchaseStep = kNoPurchase;
        return;
    }
    // The leave question: yes keeps the choices, any other answer drops them.
    if (Layout::GetCommonWindowResultFlag())
        m_work.Apply();
    m_costumeMode = kBrowsing;
    LeaveCostumeSelect();
}

}  // namespace Menu
