// The photo rating's frame steps: the state table, the bonus phase with its
// scroll, and the leave animations.
#include "layout/services/hud_player.h"
#include "system/pause_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/finder/layout_photo_rating.h"
#include "system/milestone_report.h"

namespace Layout {
namespace {

constexpr float kRatingStepSpeed = 1.0f;
// The frames a shown rating, and each bonus at the top, stay on screen.
constexpr int32_t kHoldFrames = 120;
// A new bonus row every this many frames.
constexpr int32_t kBonusRowFrames = 4;
// The chain combo's numbers are refreshed on this frame.
constexpr int32_t kChainRefreshFrame = 5;
// In state 7 the power row follows the others on this frame.
constexpr int32_t kPowerLeaveFrame = 2;
constexpr int32_t kPowerRowStep = 69;
constexpr int32_t kNoPowerRowStep = 30;
constexpr int32_t kBonusRowStep = 39;
// Bits 1 and 2 are never listed.
constexpr uint32_t kUnlistedBonusBits = 0x6;

constexpr const char* kBonusTextures[LayoutPhotoRating::kBonusCount] = {
    "fnt_bonus_thorn",    "fnt_bonus_chance",   "fnt_bonus_chance",  "fnt_bonus_rapid",     "fnt_bonus_core",
    "fnt_bonus_close",    "fnt_bonus_double",   "fnt_bonus_triple",  "fnt_bonus_multi",     "fnt_bonus_boost",
    "fnt_bonus_fullbody", "fnt_bonus_tilt",     "fnt_bonus_grasped", "fnt_bonus_escape",    "fnt_bonus_dry",
    "fnt_bonus_2kill",    "fnt_bonus_3kill",    "fnt_bonus_4kill",   "fnt_bonus_overk",     "fnt_bonus_morrowk",
    "fnt_bonus_specialk", "fnt_bonus_blastk"};

const char* BonusTexture(int32_t bonus)
{
    return bonus >= 0 && bonus < LayoutPhotoRating::kBonusCount ? kBonusTextures[bonus] : kBonusTextures[0];
}

}  // namespace

void LayoutPhotoRating::Reset() { m_state = kIdle; }

void LayoutPhotoRating::Clear()
{
    if (m_state != kIdle)
        System::ReportMilestone("photo rating: cleared in state %u", m_state);
    Reset();
}

void LayoutPhotoRating::StartBonuses()
{
    if (m_state != kEntry && m_state != kChainCombo && m_state != kHolding)
        return;
    m_state = kBonusEntry;
    m_counter = 0;
    m_nextBonusRow = 0;
    m_bonusCount = 0;
    const uint32_t bits = static_cast<uint32_t>(m_info.bonusFlags);
    for (int32_t bit = 0; bit < kBonusCount; ++bit)
        if ((bits >> bit & 1u) != 0 && (kUnlistedBonusBits >> bit & 1u) == 0)
            m_bonusList[m_bonusCount++] = bit;
    System::ReportMilestone("photo rating: bonus phase, power %d, %d bonuses", m_info.powerTimesTen, m_bonusCount);
    if (m_info.powerTimesTen > 0) {
        m_powerLabel.SetVisible(true);
        m_powerLabel.PlayAnimation("BASICBONUS_FI", kRatingStepSpeed, true);
        m_powerLabel.SetPanePositionInt(0, m_cursor, nullptr);
        ShowNumberRow(m_powerDigits, m_info.powerTimesTen, m_cursor, "BASICBONUS_FI_NUM", "R_num_b_", "R_num_b_dummy");
        m_cursor -= kPowerRowStep;
        return;
    }
    m_powerLabel.SetVisible(false);
    HideRow(m_powerDigits, kNumberDigits);
    m_cursor -= kNoPowerRowStep;
    ShowNextBonusRow();
}

void LayoutPhotoRating::ShowNextBonusRow()
{
    const int32_t k = m_nextBonusRow;
    if (k >= kBonusRows || m_bonusList[k] == kListEnd)
        return;
    LayoutObject& row = m_bonusRowHandles[k];
    row.SetVisible(true);
    row.PlayAnimation("BASICBONUS_FI", kRatingStepSpeed, true);
    row.SetPanePositionInt(0, m_cursor, nullptr);
    SetPartTexture(&row, "fnt_basic_dummy", BonusTexture(m_bonusList[k]));
    if (k == 0)
        m_leavingRow.SetPanePositionInt(0, m_cursor, nullptr);
    m_bonusTimers[k] = 0;
    m_cursor -= kBonusRowStep;
    ++m_nextBonusRow;
}

void LayoutPhotoRating::ScrollBonusRows()
{
    if (m_bonusCount == 0) {
        if (++m_counter > kHoldFrames)
            Close();
        return;
    }
    if (m_bonusTimers[m_topBonus] < kHoldFrames)
        return;
    m_leavingRow.SetVisible(true);
    m_leavingRow.PlayAnimation("BASICBONUS_OUT", kRatingStepSpeed, true);
    SetPartTexture(&m_leavingRow, "fnt_basic_dummy", BonusTexture(m_bonusList[m_topBonus]));
    ++m_topBonus;
    for (int32_t i = 0; i < kBonusRows; ++i) {
        LayoutObject& row = m_bonusRowHandles[i];
        if (!HasBonus(m_topBonus + i)) {
            row.SetVisible(false);
            continue;
        }
        row.SetVisible(true);
        row.PlayAnimation("BASICBONUS_UP", kRatingStepSpeed, true);
        SetPartTexture(&row, "fnt_basic_dummy", BonusTexture(m_bonusList[m_topBonus + i]));
    }
    const int32_t entering = m_topBonus + kBonusRows - 1;
    if (HasBonus(entering)) {
        LayoutObject& row = m_bonusRowHandles[kBonusRows - 1];
        row.SetVisible(true);
        row.PlayAnimation("BASICBONUS_FI", kRatingStepSpeed, true);
        SetPartTexture(&row, "fnt_basic_dummy", BonusTexture(m_bonusList[entering]));
        m_bonusTimers[entering] = 0;
    }
    m_state = kBonusScroll;
}

void LayoutPhotoRating::PlayPowerLeave()
{
    m_powerLabel.PlayAnimation("BASICBONUS_OUT", kRatingStepSpeed, true);
    PlayRow(m_powerDigits, kNumberDigits, "BASICBONUS_OUT_NUM");
}

void LayoutPhotoRating::PlayLeaveAll(const char* typeAnimation)
{
    PlayRow(m_marks, kMarkCount, "BONJI_OUT");
    PlayRow(m_targetDigits, kTargetDigits, "CIRCLE_OUT");
    m_type.PlayAnimation(typeAnimation, kRatingStepSpeed, true);
    m_pointsLabel.PlayAnimation("MAIN_OUT", kRatingStepSpeed, true);
    PlayRow(m_pointsDigits, kNumberDigits, "MAIN_OUT_NUM");
    m_pointsUnit.PlayAnimation("MAIN_OUT_PTS", kRatingStepSpeed, true);
    m_damageLabel.PlayAnimation("MAIN_OUT", kRatingStepSpeed, true);
    PlayRow(m_damageDigits, kNumberDigits, "MAIN_OUT_NUM");
    m_comboLabel.PlayAnimation("BASICBONUS_OUT", kRatingStepSpeed, true);
    PlayRow(m_comboDigits, kNumberDigits, "BASICBONUS_OUT_NUM");
}

void LayoutPhotoRating::Close()
{
    if (!m_autoClose && m_state != kBonusHold && m_state != kBonusScroll)
        return;
    m_counter = 0;
    m_state = m_chain ? kLeavingInChain : kLeaving;
    if (m_chain) {
        // The rest stays until the chain ends.
        PlayPowerLeave();
        return;
    }
    PlayLeaveAll("TYPE_OUT");
    if (!m_comboLabel.IsVisible())
        PlayPowerLeave();
}

void LayoutPhotoRating::CloseAfterChain()
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    if (player != nullptr && player->IsSpecialChainActive())
        return;
    PlayLeaveAll("TYPE_MORROW_OUT");
    ClearChainCounter();
    m_chain = m_warning = false;
    m_state = kLeavingAfterChain;
}

void LayoutPhotoRating::StepBonusEntry()
{
    bool finished = false;
    if (m_bonusCount > 0) {
        const LayoutObject& last = m_bonusRowHandles[(m_bonusCount < kBonusRows ? m_bonusCount : kBonusRows) - 1];
        finished = last.IsVisible() && !last.IsAnimationPlaying();
    } else {
        finished = m_info.powerTimesTen <= 0 || !m_powerLabel.IsAnimationPlaying();
    }
    if (finished) {
        m_state = kBonusHold;
        m_counter = 1;
        return;
    }
    if (++m_counter % kBonusRowFrames == 0)
        ShowNextBonusRow();
}

void LayoutPhotoRating::StepLeaving()
{
    if (!m_marks[0].IsAnimationPlaying() && (!m_powerLabel.IsVisible() || !m_powerLabel.IsAnimationPlaying())) {
        m_state = kIdle;
        System::ReportMilestone("photo rating: left");
        return;
    }
    if (++m_counter == kPowerLeaveFrame && m_comboLabel.IsVisible())
        PlayPowerLeave();
}

void LayoutPhotoRating::StepState()
{
    switch (m_state) {
    case kEntry:
        if (IsEntryFinished()) {
            m_type.PlayAnimation("TYPE_LOOP", kRatingStepSpeed, true);
            m_state = kHolding;
            m_counter = 1;
        } else if (++m_counter % 2 == 0) {
            ShowNextMarkEffect();
        }
        break;
    case kChainCombo:
        if (m_counter > kChainRefreshFrame && IsEntryFinished()) {
            m_type.PlayAnimation("TYPE_LOOP", kRatingStepSpeed, true);
            m_counter = 0;
            m_state = kHolding;
            break;
        }
        if (++m_counter % 2 == 0)
            ShowNextMarkEffect();
        if (m_counter == kChainRefreshFrame) {
            int32_t damageY = 0;
            if (m_info.score > 0) {
                ShowPointsRow("MAIN_CHANGE_NUM", "MAIN_CHANGE_PTS");
                damageY = -kMainRowStep;
            }
            ShowNumberRow(m_damageDigits, m_info.damage, damageY, "MAIN_CHANGE_NUM", "R_num_m_", "R_num_m_dummy");
        }
        break;
    case kHolding:
        if (m_autoClose && ++m_counter == kHoldFrames) {
            Close();
            m_counter = 0;
        }
        break;
    case kBonusEntry:
        StepBonusEntry();
        break;
    case kBonusHold:
        ScrollBonusRows();
        break;
    case kBonusScroll:
        if (!m_leavingRow.IsAnimationPlaying()) {
            m_leavingRow.SetVisible(false);
            if (HasBonus(m_topBonus))
                m_state = kBonusHold;
            else
                Close();
        }
        break;
    case kLeaving:
        StepLeaving();
        break;
    case kLeavingInChain:
        CloseAfterChain();
        break;
    case kLeavingAfterChain:
        if (!m_type.IsAnimationPlaying()) {
            m_state = kIdle;
            System::ReportMilestone("photo rating: left");
        }
        break;
    default:
        break;
    }
}

void LayoutPhotoRating::Update()
{
    if (Game::PauseManager::GetInstance()->GetPauseLevel() != 0)
        return;
    if (m_state != kIdle) {
        StepState();
        for (int32_t& timer : m_bonusTimers)
            if (timer >= 0)
                ++timer;
        const Layout::HudPlayer* player = Layout::GetHudPlayer();
        if (player != nullptr && player->IsSpecialChainActive()) {
            UpdateChainCounter();
        } else if (m_chain) {
            ClearChainCounter();
            m_chain = false;
        }
    }
    if ((m_ghostState == kNameEntering || m_ghostState == kNameLeaving) && !m_ghostName.IsAnimationPlaying())
        m_ghostState = m_ghostState == kNameEntering ? kNameShown : kNameHidden;
    if ((m_state != kIdle || m_ghostState != kNameHidden) && GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

void LayoutPhotoRating::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_state != kIdle || m_ghostState != kNameHidden)
        QueueInstance(frame, GetLayoutInstance());
}

}  // namespace Layout
