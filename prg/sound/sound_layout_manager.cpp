#include "sound/sound_layout_manager.h"

#include <algorithm>

#include "system/singleton_ptr.h"
#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_scene.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/game_sound_services.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_resource_manager.h"
#include "sound/sound_layout_resource.h"
#include "sound/sound_system.h"
#include "sound/bgm/streamset_data_resource.h"
#include "system/milestone_report.h"
#include "system/resource/resource_bases.h"
#include "system/resource/resource_loader.h"

namespace Sound {

namespace {

// The named conditions a new manager knows, each on while its number is
// below 1000.
constexpr int32_t kDefaultConditions[] = {50, 1050, 60, 1060, 1061, 1062, 1070};
// Unlisted numbers from here on are off.
constexpr int32_t kConditionOffFrom = 1000;
// Conditions the game evaluates itself.
constexpr int32_t kConditionStage = 1;
constexpr int32_t kConditionNotStage = 2;
constexpr int32_t kConditionRain = 10;
constexpr int32_t kConditionStageRain = 11;
constexpr int32_t kConditionNotStageRain = 12;
// Fades the manager uses when it starts a scene.
constexpr uint32_t kSceneStartFadeMs = 100;
constexpr uint32_t kSourceEnableFadeMs = 1000;
// Bank slot 0 of every scene names the zone bank row.
constexpr uint8_t kZoneBankFirstByte = 5;

// The stream set id of each stream source slot.
constexpr int32_t kStreamSetIds[kLayoutStreamSlots] = {
    400, 401, 405, 406, 407, 408, 410, 411, 412, 413, 414, 415, 416, 417, 420, 421,
    430, 431, 422, 423, 424, 440, 441, 442, 443, 450, 451, 460, 461, 470, 480, 490,
    500, 510, 520, 530, 540, 550, 555, 560, 565, 570, 575, 580, 581, 585, 590, 591};

float Product(const float* factors)
{
    const float product = factors[0] * factors[1] * factors[2];
    // NaN and products below 0 give 0; 1 and above give 1.
    return product >= 1.0f ? 1.0f : (product > 0.0f ? product : 0.0f);
}

}  // namespace

int32_t LayoutStreamSetId(int32_t slot)
{
    return slot >= 0 && slot < kLayoutStreamSlots ? kStreamSetIds[slot] : -1;
}

SoundLayoutManager* SoundLayoutManager::GetInstance()
{
    return System::SingletonPtr<SoundLayoutManager>::GetInstance();
}

SoundLayoutManager::SoundLayoutManager()
{
    m_conditions.reserve(std::size(kDefaultConditions));
    for (int32_t number : kDefaultConditions)
        m_conditions.push_back(Condition{number, number < kConditionOffFrom});
}

SoundLayoutManager::~SoundLayoutManager()
{
    ReleaseScene();
    ReleaseStreamSets();
    if (m_resource != nullptr)
        qmgl::CSafeResource::Release(m_resource);
}

void SoundLayoutManager::ReleaseScene()
{
    if (m_scene != nullptr)
        m_scene->ReleaseReference();
    m_scene = nullptr;
    m_shapesSounded = 0;
    m_ambientsTold = 0;
    m_reverbZonesTold = 0;
}

void SoundLayoutManager::ReportScene()
{
    ReportSoundingShapes();
    // Each ambient category's first loop, and each zone whose reverb the
    // scene takes, told once a scene (zones past the mask's bits are not).
    for (int32_t slot = 0; slot < qmgl::kSoundAmbientCategories; ++slot) {
        const qmgl::S_SOUND_AMBIENT_SLOT& ambient = m_scene->GetAmbientSlot(slot);
        if (ambient.voice == 0 || ambient.zone < 0 || (m_ambientsTold & (1u << slot)) != 0)
            continue;
        m_ambientsTold |= 1u << slot;
        System::ReportMilestone("sound layout: zone %d's ambient loop of category %d plays (zone %d)", m_layoutId, slot,
                                ambient.zone);
    }
    const int32_t reverb = m_scene->GetReverbZone();
    if (reverb >= 0 && reverb < kToldZones && (m_reverbZonesTold & (1u << reverb)) == 0) {
        m_reverbZonesTold |= 1u << reverb;
        System::ReportMilestone("sound layout: zone %d's reverb takes zone %d's preset", m_layoutId, reverb);
    }
}

void SoundLayoutManager::ReportSoundingShapes()
{
    // The shape kinds in the order of qmgl::SoundShape, point first.
    static const char* const kShapeNames[kSourceShapeKinds] = {"point", "line set", "box", "slab", "prism"};
    constexpr uint32_t kAllShapes = (1u << kSourceShapeKinds) - 1u;
    for (int32_t i = 0; i < m_scene->GetSourceCount() && m_shapesSounded != kAllShapes; ++i) {
        const qmgl::S_SOUND_SOURCE_STATE* state = m_scene->GetSourceState(i);
        const int32_t kind = state != nullptr ? static_cast<int32_t>(state->shape.kind) : -1;
        if (kind < 0 || kind >= kSourceShapeKinds || state->voices[0] == 0 || (m_shapesSounded & (1u << kind)) != 0)
            continue;
        m_shapesSounded |= 1u << kind;
        System::ReportMilestone("sound layout: zone %d's first %s source sounds (source %d)", m_layoutId,
                                kShapeNames[kind], i);
    }
}

void SoundLayoutManager::ReleaseStreamSets()
{
    for (StreamSetEntry& entry : m_streamSets)
        qmgl::CSafeResource::Release(entry.resource);
    m_streamSets.clear();
}

bool SoundLayoutManager::Unload()
{
    ReleaseScene();
    std::fill(std::begin(m_sourceFactor), std::end(m_sourceFactor), 1.0f);
    std::fill(std::begin(m_streamFactor), std::end(m_streamFactor), 1.0f);
    if (m_resource != nullptr)
        qmgl::CSafeResource::Release(m_resource);
    m_resource = nullptr;
    m_state = kIdle;
    ReleaseStreamSets();
    m_restartPending = false;
    m_suspended = false;
    m_stageFlag = false;
    return true;
}

bool SoundLayoutManager::SetLayout(SoundLayoutResource* resource, int32_t layoutId)
{
    Unload();
    ResetConditions();
    m_layoutId = layoutId;
    if (layoutId == 0 || resource == nullptr)
        return false;
    qmgl::CSafeResource::AddRef(resource);
    m_resource = resource;
    m_state = kWaitingForLayout;
    return true;
}

void SoundLayoutManager::ResetConditions()
{
    for (Condition& condition : m_conditions)
        condition.on = condition.number < kConditionOffFrom;
}

bool SoundLayoutManager::IsConditionOn(int32_t number) const
{
    switch (number) {
    case kConditionStage:
        return m_stageFlag;
    case kConditionNotStage:
        return !m_stageFlag;
    case kConditionRain:
        return m_rainFlag;
    case kConditionStageRain:
        return m_stageFlag && m_rainFlag;
    case kConditionNotStageRain:
        return !m_stageFlag && m_rainFlag;
    default:
        break;
    }
    for (const Condition& condition : m_conditions) {
        if (condition.number == number)
            return condition.on;
    }
    return number < kConditionOffFrom;
}

void SoundLayoutManager::ApplyConditions()
{
    if (m_scene == nullptr)
        return;
    // Every record is switched each time, changed or not.
    for (int32_t i = 0; i < m_scene->GetSourceCount(); ++i) {
        const qmgl::S_SOUND_SOURCE_STATE* state = m_scene->GetSourceState(i);
        if (state->record != nullptr && IsConditionOn(state->record->condition))
            m_scene->EnableSource(i, 0);
        else
            m_scene->DisableSource(i, 0);
    }
    for (int32_t i = 0; i < m_scene->GetAreaCount(); ++i) {
        const qmgl::S_SOUND_AREA_STATE* state = m_scene->GetAreaState(i);
        if (state->record != nullptr && IsConditionOn(state->record->condition))
            m_scene->EnableArea(i);
        else
            m_scene->DisableArea(i);
    }
    for (int32_t i = 0; i < m_scene->GetZoneCount(); ++i) {
        const qmgl::S_SOUND_ZONE_STATE* state = m_scene->GetZoneState(i);
        if (state->record != nullptr && IsConditionOn(state->record->condition))
            m_scene->EnableZone(i);
        else
            m_scene->DisableZone(i);
    }
}

float SoundLayoutManager::SourceGroupGain() const
{
    return Product(m_sourceFactor);
}

float SoundLayoutManager::StreamGroupGain() const
{
    return Product(m_streamFactor);
}

bool SoundLayoutManager::Suspend(uint32_t fadeMs)
{
    if (m_scene == nullptr || m_suspended)
        return false;
    m_scene->Stop(fadeMs);
    m_suspended = true;
    return true;
}

bool SoundLayoutManager::Resume(uint32_t fadeMs)
{
    if (m_scene == nullptr || !m_suspended)
        return false;
    m_scene->Start(fadeMs);
    ApplyConditions();
    m_suspended = false;
    return true;
}

bool SoundLayoutManager::Mute(uint32_t fadeMs)
{
    if (m_scene == nullptr)
        return false;
    m_sourceFactor[1] = 0.0f;
    m_streamFactor[1] = 0.0f;
    m_scene->SetSourceGain(SourceGroupGain(), fadeMs);
    m_scene->SetStreamGain(StreamGroupGain(), fadeMs);
    return true;
}

bool SoundLayoutManager::Unmute(uint32_t fadeMs)
{
    if (m_scene == nullptr)
        return false;
    m_sourceFactor[1] = 1.0f;
    m_streamFactor[1] = 1.0f;
    m_scene->SetSourceGain(SourceGroupGain(), fadeMs);
    m_scene->SetStreamGain(StreamGroupGain(), fadeMs);
    ApplyConditions();
    return true;
}

void SoundLayoutManager::SetSourceFactor(float value, uint32_t fadeMs, int32_t index)
{
    // Without a scene nothing is stored: factors never outlive their layout.
    if (m_scene == nullptr || index < 0 || index >= kLayoutFactorCount)
        return;
    m_sourceFactor[index] = value;
    m_scene->SetSourceGain(SourceGroupGain(), fadeMs);
}

void SoundLayoutManager::SetStreamFactor(float value, uint32_t fadeMs, int32_t index)
{
    if (m_scene == nullptr || index < 0 || index >= kLayoutFactorCount)
        return;
    m_streamFactor[index] = value;
    m_scene->SetStreamGain(StreamGroupGain(), fadeMs);
}

void SoundLayoutManager::SetPitchOffset(float octaves, uint32_t fadeMs)
{
    if (m_scene != nullptr)
        m_scene->SetPitchOffset(octaves, fadeMs);
}

void SoundLayoutManager::SetVolume(float value, uint32_t fadeMs)
{
    if (m_scene != nullptr)
        m_scene->SetStreamVolume(value, fadeMs);
}

void SoundLayoutManager::SetMasterGain(float gain, uint32_t fadeMs)
{
    m_masterGain = gain;
    SetVolume(gain, fadeMs);
}

void SoundLayoutManager::SetCondition(int32_t number, bool on)
{
    for (Condition& condition : m_conditions) {
        if (condition.number == number) {
            condition.on = on;
            break;
        }
    }
    ApplyConditions();
}

void SoundLayoutManager::SetStageFlag(bool on)
{
    m_stageFlag = on;
    ++m_stageSwitchCalls;
    ApplyConditions();
}

void SoundLayoutManager::SetStageSwitch(bool on)
{
    SetStageFlag(on);
}

bool SoundLayoutManager::Reload()
{
    if (m_resource == nullptr)
        return false;
    if (m_resource->IsLoaded()) {
        SoundLayoutResource* fresh =
            System::NewResource<SoundLayoutResource>(m_resource->path, m_resource->GetAllocator());
        System::ResourceLoader* loader = System::ResourceLoader::Get(0);
        if (fresh != nullptr && loader != nullptr && loader->Queue(fresh)) {
            qmgl::CSafeResource::Release(m_resource);
            m_resource = fresh;  // the creation reference becomes the manager's
        } else if (fresh != nullptr) {
            qmgl::CSafeResource::Release(fresh);
        }
    }
    m_state = kWaitingForLayout;
    m_restartPending = true;
    m_suspended = false;
    return true;
}

bool SoundLayoutManager::RestartNow()
{
    if (m_scene == nullptr)
        return false;
    if (!m_suspended) {
        m_scene->Start(kSceneStartFadeMs);
        ApplyConditions();
    }
    return true;
}

void SoundLayoutManager::EnableAllAreas()
{
    if (m_scene == nullptr)
        return;
    for (int32_t i = 0; i < m_scene->GetAreaCount(); ++i)
        m_scene->EnableArea(i);
}

void SoundLayoutManager::DisableAllAreas()
{
    if (m_scene == nullptr)
        return;
    for (int32_t i = 0; i < m_scene->GetAreaCount(); ++i)
        m_scene->DisableArea(i);
}

void SoundLayoutManager::AdoptScene(qmgl::CSoundScene* scene)
{
    ReleaseScene();
    ReleaseStreamSets();
    m_scene = scene;
    // The stored master gain reaches each new scene.
    SetVolume(m_masterGain, 0);
}

bool SoundLayoutManager::CreateScene()
{
    ReleaseScene();
    ReleaseStreamSets();
    if (m_resource == nullptr || m_resource->GetLayoutData() == nullptr)
        return false;
    SoundSystem* system = SoundSystem::GetInstance();
    qmgl::CSoundDeviceResource* device = system->GetDevice();
    SeManager* se = system->GetSeManager();
    if (device == nullptr || se == nullptr)
        return false;
    qmgl::CSoundScene* scene =
        qmgl::CSoundScene::Create(device, se->GetPoolResource(), m_resource->GetLayoutData(), device->Allocator());
    if (scene == nullptr)
        return false;
    m_scene = scene;
    SetVolume(m_masterGain, 0);
    m_scene->SetBankSlot(0, kZoneBankFirstByte, 0);
    // The stream sets the stream areas name, in slot order.
    bool used[kLayoutStreamSlots] = {};
    const qmgl::CSoundLayoutData* layout = m_resource->GetLayoutData();
    for (int32_t i = 0; i < layout->GetAreaCount(); ++i) {
        const qmgl::S_SOUND_AREA_RECORD* area = layout->GetArea(i);
        for (int32_t e = 0; e < area->channelCount; ++e) {
            const uint16_t source = qmgl::CSoundLayoutData::GetChannelEntry(area, e)->source;
            if (source < kLayoutStreamSlots)
                used[source] = true;
        }
    }
    BgmStreamControl* bgm = system->GetBgmStreamControl();
    for (int32_t slot = 0; slot < kLayoutStreamSlots && bgm != nullptr; ++slot) {
        if (!used[slot])
            continue;
        if (StreamsetDataResource* resource = bgm->LoadStream(kStreamSetIds[slot]))
            m_streamSets.push_back(StreamSetEntry{slot, resource});
    }
    return true;
}

bool SoundLayoutManager::LayoutReady() const
{
    if (!m_resource->IsSetUp())
        return false;
    const SeResourceManager* banks = SeResourceManager::GetInstance();
    return banks != nullptr && banks->ResidentBanksSettled() && banks->IsZoneBankCurrent();
}

void SoundLayoutManager::StartScene()
{
    for (const StreamSetEntry& entry : m_streamSets)
        m_scene->SetStreamSource(entry.slot, entry.resource->GetStreamSet(), 0);
    for (int32_t i = 0; i < m_scene->GetSourceCount(); ++i)
        m_scene->EnableSource(i, kSourceEnableFadeMs);
    if (BgmStreamControl* bgm = SoundSystem::GetInstance()->GetBgmStreamControl())
        m_scene->SetStreamVolume(bgm->GetBgmVolume(), 0);
    if (!m_suspended) {
        m_scene->Start(kSceneStartFadeMs);
        ApplyConditions();
    }
    m_state = kRunning;
    System::ReportMilestone("sound layout: zone %d runs, %d source(s), %d zone(s), %d stream area(s)", m_layoutId,
                            m_scene->GetSourceCount(), m_scene->GetZoneCount(), m_scene->GetAreaCount());
}

void SoundLayoutManager::Update(float stepSeconds)
{
    if (m_state == kWaitingForLayout) {
        if (m_resource == nullptr)
            m_state = kIdle;
        else if (LayoutReady() && CreateScene())
            m_state = kWaitingForStreams;
    }
    if (m_state == kWaitingForStreams && m_scene != nullptr) {
        const bool ready = std::all_of(m_streamSets.begin(), m_streamSets.end(), [](const StreamSetEntry& e) {
            return e.resource->GetStreamSet() != nullptr;
        });
        if (ready)
            StartScene();
    } else if (m_state == kRunning && m_restartPending && m_scene != nullptr) {
        if (!m_suspended) {
            m_scene->Start(kSceneStartFadeMs);
            ApplyConditions();
        }
        m_restartPending = false;
    }
    const bool rain = IsRainFalling();
    if (rain != m_rainFlag) {
        m_rainFlag = rain;
        ApplyConditions();
    }
    if (m_scene != nullptr) {
        // Truncated: 16 ms for the fixed step of 1/60 s.
        const float ms = stepSeconds * 1000.0f;
        m_scene->Update(ms > 0.0f && ms < 4.0e9f ? static_cast<uint32_t>(ms) : 0);
        ReportScene();
    }
}

}  // namespace Sound
