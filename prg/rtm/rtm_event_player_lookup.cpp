// The event's objects and light areas by key and name, and the current
// player through which the rest of the game reaches them.
#include <cstring>
#include <string>

#include "character/environment/area_states.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"
#include "rtm/rtm_camera_timeline.h"
#include "rtm/rtm_event_player.h"
#include "rtm/object/rtm_object_timeline.h"
#include "rtm/rtm_stage_timeline.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"

namespace Rtm {

namespace {

RtmEventPlayer* g_currentEventPlayer = nullptr;

Game::LightArea::LightAreaObject* FindAreaIn(const Game::LightArea::LightAreaDataResource* data, const char* name)
{
    if (data == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    for (Game::LightArea::LightAreaObject* area : data->areas)
        if (area != nullptr && area->name.size() == length && std::memcmp(area->name.data(), name, length) == 0)
            return area;
    return nullptr;
}

}  // namespace

void RtmEventPlayer::SetCurrent(RtmEventPlayer* player)
{
    g_currentEventPlayer = player;
}

void RtmEventPlayer::ClearCurrent()
{
    g_currentEventPlayer = nullptr;
}

RtmEventPlayer* RtmEventPlayer::GetCurrent()
{
    return g_currentEventPlayer;
}

RtmObject* RtmEventPlayer::FindObject(const uint64_t* key) const
{
    if (key == nullptr)
        return nullptr;
    const auto found = m_idMap.find(*key);
    return found != m_idMap.end() ? found->second->GetObject() : nullptr;
}

RtmObject* RtmEventPlayer::FindObjectByShortId(uint16_t id) const
{
    for (const auto& [key, timeline] : m_idMap)
        if (static_cast<uint16_t>(key >> 48) == id)
            return timeline->GetObject();
    return nullptr;
}

RtmObject* RtmEventPlayer::FindObjectByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = m_nameMap.find(std::string(name));
    return found != m_nameMap.end() ? found->second->GetObject() : nullptr;
}

// Cloth keeps pointers to the shapes and the attachment of other objects:
// before an object goes, the current event's other objects drop them.
void DropRtmClothCollisionsOf(RtmObject* object)
{
    const RtmEventPlayer* player = RtmEventPlayer::GetCurrent();
    if (object == nullptr || player == nullptr)
        return;
    for (RtmTimelineBase* timeline : player->GetTimelines()) {
        auto* objects = dynamic_cast<RtmObjectTimeline*>(timeline);
        RtmObject* other = objects != nullptr ? objects->GetObject() : nullptr;
        if (other != nullptr && other != object)
            RemoveRtmClothShapesOf(other, object->GetAttachment());
    }
}

RtmObject* FindCurrentEventObject(const uint64_t* key)
{
    const RtmEventPlayer* player = RtmEventPlayer::GetCurrent();
    return player != nullptr ? player->FindObject(key) : nullptr;
}

RtmObject* FindCurrentEventObjectByName(const char* name)
{
    const RtmEventPlayer* player = RtmEventPlayer::GetCurrent();
    return player != nullptr ? player->FindObjectByName(name) : nullptr;
}

float GetEventObjectOpacity(const RtmObject* object)
{
    return object != nullptr ? object->GetTransparency() : 0.0f;
}

Game::LightArea::LightAreaObject* RtmEventPlayer::FindLightArea(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    if (Game::LightArea::LightAreaObject* area = FindAreaIn(m_lightAreaData, name); area != nullptr)
        return area;
    if (m_stageTimeline == nullptr)
        return nullptr;
    const System::LoadSetIdHelper* helper = System::LoadSetIdHelper::GetInstance();
    for (int32_t id : m_stageTimeline->GetStageIds()) {
        LoadSet* set = System::FindLiveLoadSet(helper->FindStageLoadSet(static_cast<uint32_t>(id)));
        if (set == nullptr || !set->IsReady())
            continue;
        const auto* data = set->FindInChain<const Game::LightArea::LightAreaDataResource>(System::kSlotLightAreaData);
        if (Game::LightArea::LightAreaObject* area = FindAreaIn(data, name); area != nullptr)
            return area;
    }
    return nullptr;
}

void RtmEventPlayer::SetCutLightArea(const char* name)
{
    Game::LightArea::LightAreaObject* area = FindLightArea(name);
    if (area != nullptr && m_lightAreaState != nullptr)
        m_lightAreaState->AssignSlot(1, area);
}

const std::vector<int32_t>& RtmEventPlayer::GetStageIds() const
{
    return m_stageTimeline != nullptr ? m_stageTimeline->GetStageIds() : m_pendingStageIds;
}

void RtmEventPlayer::SetDepthOfFieldOff(bool off)
{
    if (m_cameraTimeline != nullptr)
        m_cameraTimeline->SetDepthOfFieldOff(off);
}

}  // namespace Rtm
