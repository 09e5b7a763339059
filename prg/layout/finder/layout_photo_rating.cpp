#include "layout/finder/layout_photo_rating.h"

#include <cstdio>

#include "layout/services/hud_player.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

LayoutPhotoRating* g_installedPhotoRating = nullptr;

constexpr float kRatingSpeed = 1.0f;
// Horizontal pitch of the marks and of the target digits, in layout units.
constexpr int32_t kMarkPitch = 51;
constexpr int32_t kTargetPitch = 38;
// Vertical steps of the row cursor.
constexpr int32_t kMainRowsBack = 96;
constexpr int32_t kComboRowStep = 39;
// German moves the chain counter and the points unit right.
constexpr uint16_t kGermanText = 3;
constexpr float kGermanCounterShift = 86.0f;
constexpr float kGermanUnitShift = 5.0f;
// The special-chain time comes in frames at this rate.
constexpr double kChainFramesPerSecond = 30.0;
constexpr double kHundredthsPerSecond = 100.0;
// Far beyond any chain, and within 64 bits.
constexpr double kMaxChainHundredths = 1e15;
// At or below one second left the counter warns.
constexpr float kChainWarningFrames = 30.0f;
constexpr int32_t kPhotoTypeChain = 1;
constexpr int32_t kPhotoTypeShutter = 2;
constexpr int32_t kLastPhotoType = 10;
constexpr int32_t kTextureNameSize = 32;

// Photo types 1 to 10, in order.
constexpr const char* kTypeTextures[kLastPhotoType] = {
    "fnt_type_morrow", "fnt_type_shutter", "fnt_type_ghost",    "fnt_type_portrait", "fnt_type_psychometry",
    "fnt_type_spilit", "fnt_type_psychic", "fnt_type_spilited", "fnt_type_doll",     "fnt_type_morrow_grance"};
constexpr const char* kCounterPanes[] = {"R_num_t_dummy1", "R_num_t_dummy2", "R_num_t_dummy3", "R_num_t_dummy4"};

void DigitTexture(char (&out)[kTextureNameSize], const char* prefix, int32_t digit)
{
    std::snprintf(out, sizeof(out), "%s%d", prefix, digit);
}

}  // namespace

int32_t LayoutPhotoRating::SplitDigits(int64_t value, int32_t n, int32_t* digits)
{
    // A negative value would give negative digits: it counts as 0.
    if (value <= 0) {
        digits[0] = 0;
        return 1;
    }
    int64_t modulus = 1;
    for (int32_t i = 0; i < n; ++i)
        modulus *= 10;
    int64_t low = value % modulus;
    int32_t count = 0;
    for (int64_t rest = low; rest != 0; rest /= 10)
        ++count;
    for (int32_t j = count - 1; j >= 0; --j, low /= 10)
        digits[j] = static_cast<int32_t>(low % 10);
    return count;
}

int32_t LayoutPhotoRating::ShowNumberRow(LayoutObject* digits, int64_t value, int32_t y, const char* animation,
                                         const char* prefix, const char* pane)
{
    int32_t split[kNumberDigits] = {};
    int32_t count = SplitDigits(value, kNumberDigits, split);
    // A value whose lowest nine digits are all 0 would leave the label
    // without a number and the unit left of it: the row shows "0".
    if (count == 0) {
        split[0] = 0;
        count = 1;
    }
    for (int32_t j = 0; j < kNumberDigits; ++j) {
        LayoutObject& handle = digits[j];
        if (j >= count) {
            handle.SetVisible(false);
            continue;
        }
        char texture[kTextureNameSize];
        DigitTexture(texture, prefix, split[j]);
        handle.PlayAnimation(animation, kRatingSpeed, true);
        handle.SetVisible(true);
        SetPartTexture(&handle, pane, texture);
        handle.SetPanePositionInt(kDigitPitch * j, y, nullptr);
    }
    return count;
}

void LayoutPhotoRating::ShowPointsRow(const char* digitAnimation, const char* unitAnimation)
{
    const int32_t count = ShowNumberRow(m_pointsDigits, m_info.score, 0, digitAnimation, "R_num_m_", "R_num_m_dummy");
    m_pointsUnit.PlayAnimation(unitAnimation, kRatingSpeed, true);
    m_pointsUnit.SetPanePositionInt(kDigitPitch * (count - 1), 0, nullptr);
}

void LayoutPhotoRating::SetPartTexture(LayoutObject* part, const char* pane, const char* texture)
{
    part->SetPaneTexture(MakePartName(part->GetPartIndex(), pane).c_str(), texture, 0);
}

void LayoutPhotoRating::HideRow(LayoutObject* handles, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        handles[i].SetVisible(false);
}

void LayoutPhotoRating::PlayRow(LayoutObject* handles, int32_t count, const char* animation)
{
    for (int32_t i = 0; i < count; ++i)
        handles[i].PlayAnimation(animation, kRatingSpeed, true);
}

void LayoutPhotoRating::Setup()
{
    m_state = kIdle;
    m_ghostState = kNameHidden;
    m_chain = m_warning = m_autoClose = false;
    m_shownChainTime = kNoChainTimeShown;
    LayoutInstance* instance = GetLayoutInstance();
    void* context = LayoutFrameContext();
    m_root.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    // Before the parts are cloned, so that the clones take the shift.
    if (Menu::OptionManager::GetInstance()->GetTextLanguage() == kGermanText) {
        m_root.ShiftPaneX("COUNTER", kGermanCounterShift);
        m_root.ShiftPaneX("pts_prg", kGermanUnitShift);
    }
    const auto part = [instance, context](LayoutObject& handle, const char* name, int32_t index) {
        handle.Setup(instance, context, kHandlePart, name, nullptr, index, nullptr, nullptr);
    };
    int32_t index = 0;
    for (int32_t i = 0; i < kMarkCount; ++i, ++index) {
        part(m_marks[i], "BONJI_prg", index);
        char off[kTextureNameSize];
        char on[kTextureNameSize];
        std::snprintf(off, sizeof(off), "bonji_%02d_off", i + 1);
        std::snprintf(on, sizeof(on), "bonji_%02d_on", i + 1);
        SetPartTexture(&m_marks[i], "bonji_dummy_off", off);
        SetPartTexture(&m_marks[i], "bonji_dummy_on", on);
        m_marks[i].SetPanePositionInt(kMarkPitch * i, 0, nullptr);
    }
    for (int32_t i = 0; i < kMarkCount; ++i, ++index) {
        part(m_markEffects[i], "BONJI_eff_prg", index);
        m_markEffects[i].SetPanePositionInt(kMarkPitch * i, 0, nullptr);
    }
    for (int32_t i = 0; i < kTargetDigits; ++i, ++index) {
        part(m_targetDigits[i], "TGT_CIRCLE", index);
        m_targetDigits[i].SetPanePositionInt(kTargetPitch * i, 0, nullptr);
    }
    m_type.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (const char* pane : {"LINE", "PHOTO_TYPE", "COUNTER", "fnt_type_dummy"})
        m_type.AddPane(pane);
    for (const char* pane : kCounterPanes)
        m_type.AddPane(pane);
    const auto label = [&part](LayoutObject& handle, const char* name, int32_t at, const char* dummy,
                               const char* texture, const char* inner, const char* unit) {
        part(handle, name, at);
        SetPartTexture(&handle, dummy, texture);
        handle.SetPaneVisible(inner, false);
        if (unit != nullptr)
            handle.SetPaneVisible(unit, false);
    };
    label(m_pointsLabel, "MAIN_RATE_prg", index++, "fnt_main_dummy", "fnt_main_point", "num_m_prg", "pts_prg");
    for (LayoutObject& digit : m_pointsDigits)
        part(digit, "num_m_prg", index++);
    part(m_pointsUnit, "pts_prg", index++);
    label(m_damageLabel, "MAIN_RATE_prg", index++, "fnt_main_dummy", "fnt_main_damage", "num_m_prg", "pts_prg");
    for (LayoutObject& digit : m_damageDigits)
        part(digit, "num_m_prg", index++);
    label(m_comboLabel, "BASICBONUS_prg", index++, "fnt_basic_dummy", "fnt_basic_combo", "num_b_prg", nullptr);
    for (LayoutObject& digit : m_comboDigits)
        part(digit, "num_b_prg", index++);
    label(m_powerLabel, "BASICBONUS_prg", index++, "fnt_basic_dummy", "fnt_basic_power", "num_b_prg", nullptr);
    for (LayoutObject& digit : m_powerDigits)
        part(digit, "num_b_prg", index++);
    for (LayoutObject& row : m_bonusRowHandles)
        part(row, "BASICBONUS_prg", index++);
    part(m_leavingRow, "BASICBONUS_prg", index++);
    for (const char* pane : {"BONJI_prg", "BONJI_eff_prg", "MAIN_RATE_prg", "BASICBONUS_prg"})
        m_root.SetPaneVisible(pane, false);
    m_ghostName.Setup(instance, context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_ghostName.AddPane("sfnt_ghost_name");
}

void LayoutPhotoRating::Show(const PhotoRatingInfo& info, bool autoClose)
{
    if (info.photoKind == 0)
        return;
    m_autoClose = autoClose;
    m_powerLabel.SetVisible(false);
    HideRow(m_powerDigits, kNumberDigits);
    HideRow(m_bonusRowHandles, kBonusRows);
    m_leavingRow.SetVisible(false);
    m_topBonus = 0;
    for (int32_t i = 0; i < kBonusCount; ++i) {
        m_bonusList[i] = kListEnd;
        m_bonusTimers[i] = -1;
    }
    m_info = info;
    m_litMarks = info.lockCount < kMarkCount ? (info.lockCount > 0 ? info.lockCount : 0) : kMarkCount;
    m_nextMarkEffect = 0;
    for (int32_t i = 0; i < kMarkCount; ++i) {
        LayoutObject& mark = m_marks[i];
        mark.SetVisible(true);
        mark.SetPaneVisible("bonji_dummy_on", i < m_litMarks);
        mark.SetPaneVisible("bonji_dummy_off", i >= m_litMarks);
        mark.PlayAnimation("BONJI_IN", kRatingSpeed, true);
    }
    ShowNextMarkEffect();
    int32_t digits[kTargetDigits] = {};
    const int32_t used = info.lockCount > 0 ? SplitDigits(info.lockCount, kTargetDigits, digits) : 0;
    for (int32_t i = 0; i < kTargetDigits; ++i) {
        LayoutObject& handle = m_targetDigits[i];
        if (i >= used) {
            handle.SetVisible(false);
            continue;
        }
        char texture[kTextureNameSize];
        DigitTexture(texture, "R_num_s_", digits[i]);
        handle.PlayAnimation("CIRCLE_IN", kRatingSpeed, true);
        handle.SetVisible(true);
        SetPartTexture(&handle, "R_num_s_dummy", texture);
    }
    m_counter = 0;
    if (m_chain && info.photoKind == kPhotoTypeChain)
        ShowChainCombo();
    else
        ShowMainRows();
}

void LayoutPhotoRating::ShowNextMarkEffect()
{
    if (m_nextMarkEffect >= kMarkCount)
        return;
    LayoutObject& effect = m_markEffects[m_nextMarkEffect];
    if (m_nextMarkEffect < m_litMarks) {
        effect.SetVisible(true);
        effect.PlayAnimation("BONJI_EFF", kRatingSpeed, true);
    } else {
        effect.SetVisible(false);
    }
    ++m_nextMarkEffect;
}

void LayoutPhotoRating::ShowMainRows()
{
    m_warning = false;
    m_state = kEntry;
    const int32_t type = m_info.photoKind;
    m_type.SetPaneVisible("LINE", true);
    m_type.SetPaneVisible("PHOTO_TYPE", true);
    m_type.PlayAnimation("TYPE_IN", kRatingSpeed, true);
    const int32_t shownType = type >= 1 && type <= kLastPhotoType ? type : kPhotoTypeShutter;
    m_type.SetPaneTexture("fnt_type_dummy", kTypeTextures[shownType - 1], 0);
    if (type == kPhotoTypeChain) {
        m_type.SetPaneVisible("COUNTER", true);
        UpdateChainCounter();
        m_chain = true;
    } else {
        m_type.SetPaneVisible("COUNTER", false);
        m_chain = false;
    }
    m_cursor = 0;
    if (m_info.score > 0) {
        m_pointsLabel.SetVisible(true);
        m_pointsLabel.PlayAnimation("MAIN_IN", kRatingSpeed, true);
        m_pointsUnit.SetVisible(true);
        ShowPointsRow("MAIN_IN_NUM", "MAIN_IN_PTS");
        m_cursor -= kMainRowStep;
    } else {
        m_pointsLabel.SetVisible(false);
        HideRow(m_pointsDigits, kNumberDigits);
        m_pointsUnit.SetVisible(false);
    }
    if (m_info.damage > 0) {
        m_damageLabel.SetVisible(true);
        m_damageLabel.PlayAnimation("MAIN_IN", kRatingSpeed, true);
        m_damageLabel.SetPanePositionInt(0, m_cursor, nullptr);
        ShowNumberRow(m_damageDigits, m_info.damage, m_cursor, "MAIN_IN_NUM", "R_num_m_", "R_num_m_dummy");
        m_cursor -= kMainRowStep;
    } else {
        m_damageLabel.SetVisible(false);
        HideRow(m_damageDigits, kNumberDigits);
    }
    m_cursor += kMainRowsBack;
    ShowComboRow();
}

void LayoutPhotoRating::ShowComboRow()
{
    if (m_info.hits < 2) {
        m_comboLabel.SetVisible(false);
        HideRow(m_comboDigits, kNumberDigits);
        return;
    }
    m_comboLabel.SetVisible(true);
    m_comboLabel.PlayAnimation("BASICBONUS_IN", kRatingSpeed, true);
    m_comboLabel.SetPanePositionInt(0, m_cursor, nullptr);
    ShowNumberRow(m_comboDigits, m_info.hits, m_cursor, "BASICBONUS_IN_NUM", "R_num_b_", "R_num_b_dummy");
    m_cursor -= kComboRowStep;
}

void LayoutPhotoRating::ShowChainCombo()
{
    m_state = kChainCombo;
    m_cursor = m_info.score == 0 ? kMainRowStep : 0;
    ShowComboRow();
}

void LayoutPhotoRating::UpdateChainCounter()
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    float t = player != nullptr ? player->GetSpecialChainTime() : 0.0f;
    // A time below 0 or NaN would give negative digits: it counts as 0.
    if (!(t > 0.0f))
        t = 0.0f;
    const double hundredths = static_cast<double>(t) / kChainFramesPerSecond * kHundredthsPerSecond;
    const int64_t a = static_cast<int64_t>(hundredths < kMaxChainHundredths ? hundredths : kMaxChainHundredths);
    // The panes keep their textures: only a new time is written.
    if (a != m_shownChainTime) {
        m_shownChainTime = a;
        const int64_t thousands = a / 1000 % 100;
        const int64_t digits[] = {thousands < 9 ? thousands : 9, a / 100 % 10, a / 10 % 10, a % 10};
        for (int32_t i = 0; i < 4; ++i) {
            char texture[kTextureNameSize];
            DigitTexture(texture, "R_num_t_", static_cast<int32_t>(digits[i]));
            m_type.SetPaneTexture(kCounterPanes[i], texture, 0);
        }
    }
    if (m_warning && t > kChainWarningFrames) {
        m_type.PlayAnimation("TYPE_LOOP", kRatingSpeed, true);
        m_warning = false;
    } else if (!m_warning && t <= kChainWarningFrames) {
        m_type.PlayAnimation("TYPE_MORROW_IN", kRatingSpeed, true);
        m_warning = true;
    }
}

void LayoutPhotoRating::ClearChainCounter()
{
    for (const char* pane : kCounterPanes)
        m_type.SetPaneTexture(pane, "R_num_t_0", 0);
    m_shownChainTime = 0;
}

bool LayoutPhotoRating::IsEntryFinished() const
{
    if (m_marks[0].IsAnimationPlaying())
        return false;
    if (m_litMarks == 0)
        return true;
    const LayoutObject& last = m_markEffects[m_litMarks - 1];
    return last.IsVisible() && !last.IsAnimationPlaying();
}

void LayoutPhotoRating::ShowGhostName(int32_t ghostId)
{
    m_ghostState = kNameEntering;
    m_ghostName.PlayAnimation("GHOST_IN", kRatingSpeed, true);
    m_ghostName.SetMessageText("sfnt_ghost_name", GhostDataManager::FindGhost(ghostId).name, false);
}

void LayoutPhotoRating::HideGhostName()
{
    if (m_ghostState != kNameEntering && m_ghostState != kNameShown)
        return;
    m_ghostState = kNameLeaving;
    m_ghostName.PlayAnimation("GHOST_OUT", kRatingSpeed, true);
}

LayoutPhotoRating* GetPhotoRating()
{
    if (g_installedPhotoRating != nullptr)
        return g_installedPhotoRating;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutPhotoRating>(LayoutPhotoRating::kKind) : nullptr;
}

void SetPhotoRating(LayoutPhotoRating* rating) { g_installedPhotoRating = rating; }

}  // namespace Layout
