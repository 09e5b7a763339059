#include "game/photo_mode/phenomenon/ghost_phenomenon.h"

#include "character/character_manager.h"
#include "game/photo_mode/phenomenon/ghost_phenomenon_styles.h"
#include "game/photo_mode/pose_table.h"
#include "host/os/local_time.h"
#include "layout/common/layout_common_fade.h"
#include "layout/photo/photo_mode_ghost_phenomenon_hand_layout.h"
#include "layout/photo/photo_mode_ghost_phenomenon_layout.h"
#include "layout/photo/photo_mode_random.h"
#include "layout/map/sub_screen_map_manager.h"
#include "qmx/math/random.h"
#include "sound/bgm/bgm_control.h"
#include "sound/game_sound_manager.h"

namespace Game::PhotoMode {
// Where the phenomena look for the player; none without a player.
struct PhenomenonPlace {
    int32_t stage;
    int32_t mapRoom;
    bool hasPosition;
    float x, y, z;
};

namespace {

PhenomenonPlace ReadPhenomenonPlace()
{
    const Map::SubScreenMapManager& map = Map::SubScreenMapManager::GetInstance();
    PhenomenonPlace place{map.GetMapStageId(), map.GetRoom(), false, 0.0f, 0.0f, 0.0f};
    if (const Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        const Math::Vector4& at = player->GetWorldMatrix().r[3];
        place.hasPosition = true;
        place.x = at.x;
        place.y = at.y;
        place.z = at.z;
    }
    return place;
}

bool PhenomenonStageFits(int32_t rowStage, int32_t stage) { return rowStage == kAnyPhenomenonValue || rowStage == stage; }

bool IsPlayerInPhenomenonBox(const float corner[3], const float extent[3], const PhenomenonPlace& place)
{
    return place.hasPosition && IsInPhenomenonBox(corner, extent, place.x, place.y, place.z);
}

}  // namespace

int32_t GhostPhenomenon::ChooseStyle(float r) { return ChooseEventKind(r); }

void GhostPhenomenon::Prepare()
{
    m_pictureLayout = Layout::GetPhotoModeGhostPhenomenon();
    m_handLayout = Layout::GetPhotoModeGhostPhenomenonHand();
    m_active = 0;
    m_wasActive = 0;
    m_style = ChooseStyle(qmx::math::RandomFloat());
}

void GhostPhenomenon::Update()
{
    Sound::GameSoundManager::GetBgmControl().SetPhotoMusic(m_active != 0);
    if (m_active != 0) {
        if (m_wasActive == 0) {
            Choose();
            m_wasActive = 1;
        }
        if (m_state == kWaiting)
            TryStart();
        if (m_state == kShowing)
            RenewPhenomenonStyle(m_style);
    } else if (m_wasActive != 0) {
        if (m_pictureLayout != nullptr)
            m_pictureLayout->Hide();
        if (m_handLayout != nullptr)
            m_handLayout->Hide();
        EndPhenomenonStyle(m_style);
        m_wasActive = 0;
    }
}

void GhostPhenomenon::Choose()
{
    // What showed before is over: a switch-on that matches nothing shows
    // nothing and renews no distortion.
    m_state = kIdle;
    m_pictureName = nullptr;
    int32_t hour = 0;
    int32_t minute = 0;
    if (!ReadLocalTime(&hour, &minute))
        return;
    const PhenomenonPlace place = ReadPhenomenonPlace();
    CollectSpecials(hour, minute, place);
    if (!m_specials.empty()) {
        m_entryKind = kPhenomenonPicture;
        m_pictureName = m_specials.front().pictureName;
    } else {
        CollectCandidates(hour, place);
        const int32_t count = static_cast<int32_t>(m_candidates.size());
        if (count == 0)
            return;
        const int32_t index = count == 1 ? 0 : Layout::PhotoModeRandomIndex(count);
        const PhenomenonRow& row = m_candidates[static_cast<size_t>(index)];
        m_entryKind = row.entryKind;
        if (row.entryKind == kPhenomenonPicture)
            m_pictureName = row.pictureName;
    }
    if (m_entryKind == kPhenomenonPicture && m_pictureLayout != nullptr)
        m_pictureLayout->LoadNormalTexture(m_pictureName);
    m_state = kWaiting;
}

void GhostPhenomenon::TryStart()
{
    if (const Layout::LayoutCommonFade* fade = Layout::GetCommonFade(); fade != nullptr && fade->IsFading())
        return;
    if (m_entryKind == kPhenomenonPicture) {
        if (m_pictureLayout == nullptr || !m_pictureLayout->IsReady())
            return;
        m_pictureLayout->ShowAtRandom();
    } else {
        if (m_handLayout == nullptr)
            return;
        m_handLayout->ShowAtRandom();
    }
    m_state = kShowing;
    StartPhenomenonStyle(m_style);
}

void GhostPhenomenon::CollectCandidates(int32_t hour, const PhenomenonPlace& place)
{
    m_candidates.clear();
    const int32_t timeClass = GetPhenomenonTimeClass(hour);
    const PhenomenonRow* rows = GetPhenomenonRows();
    for (int32_t i = 0; i < kPhenomenonRowCount; ++i) {
        const PhenomenonRow& row = rows[i];
        if (!PhenomenonStageFits(row.stage, place.stage))
            continue;
        if (HasPhenomenonBox(row.extent) && !IsPlayerInPhenomenonBox(row.corner, row.extent, place))
            continue;
        if (row.timeClass != kAnyPhenomenonValue && row.timeClass != timeClass)
            continue;
        m_candidates.push_back(row);
    }
}

void GhostPhenomenon::CollectSpecials(int32_t hour, int32_t minute, const PhenomenonPlace& place)
{
    m_specials.clear();
    const int32_t timeCode = GetPhenomenonTimeCode(hour, minute);
    const SpecialPhenomenonRow* rows = GetSpecialPhenomenonRows();
    for (int32_t i = 0; i < kSpecialPhenomenonRowCount; ++i) {
        const SpecialPhenomenonRow& row = rows[i];
        bool matches = false;
        switch (row.kind) {
        case kSpecialTime:
            matches = row.timeCode == timeCode;
            break;
        case kSpecialPlace:
            matches = PhenomenonStageFits(row.stage, place.stage) && row.mapRoom == place.mapRoom &&
                      IsPlayerInPhenomenonBox(row.corner, row.extent, place);
            break;
        default:
            // No row looks for a character in the camera's view.
            break;
        }
        if (matches)
            m_specials.push_back(row);
    }
}

bool GhostPhenomenon::ReadLocalTime(int32_t* hour, int32_t* minute) const
{
    const int64_t now = m_clock != nullptr ? m_clock() : host::os::CurrentUnixSeconds();
    host::os::CalendarTime local;
    if (!host::os::UnixSecondsToLocal(now, &local))
        return false;
    *hour = local.hour;
    *minute = local.minute;
    return true;
}

void GhostPhenomenon::Stop()
{
    // Also when the filter was switched off without an Update since: what
    // was shown must not stay posted after photo mode is left.
    if (m_active != 0 || m_wasActive != 0)
        EndPhenomenonStyle(m_style);
    m_wasActive = 0;
    m_state = kIdle;
    m_style = kNoStyle;
    m_candidates.clear();
    m_specials.clear();
    if (m_pictureLayout != nullptr)
        m_pictureLayout->Reset();
    if (m_handLayout != nullptr)
        m_handLayout->Reset();
    Sound::GameSoundManager::GetBgmControl().SetPhotoMusic(false);
}

void GhostPhenomenon::Destroy()
{
    std::vector<PhenomenonRow>().swap(m_candidates);
    std::vector<SpecialPhenomenonRow>().swap(m_specials);
}

}  // namespace Game::PhotoMode
