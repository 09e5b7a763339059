#include "qmgl/sound/sound_scene.h"

#include <cstring>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_scene_steps.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/stream/stream_command.h"

namespace qmgl {

namespace {

// Allocation category of sound library objects, layouts and scenes.
constexpr S_ALLOCATION_TAG kSoundSceneTag{15, 0};
// Every table of the block starts on this boundary.
constexpr uint64_t kSceneTableAlignment = 16;
// Largest block a scene is made with: far above any layout, and small
// enough that the size sum below cannot wrap.
constexpr uint64_t kMaxSceneBlock = uint64_t{1} << 32;
// Default reverb transition when the layout gives none.
constexpr int32_t kDefaultReverbTimeMs = 1000;

uint64_t AlignTable(uint64_t value)
{
    return (value + kSceneTableAlignment - 1) & ~(kSceneTableAlignment - 1);
}

struct SceneCounts {
    int32_t bankSlots = 0, sources = 0, zones = 0, streamSources = 0, channels = 0, players = 0, areas = 0;
};

SceneCounts CountsOf(const CSoundLayoutData* layout)
{
    SceneCounts c;
    c.bankSlots = layout->GetBankSlotCount();
    c.sources = layout->GetSourceCount();
    c.zones = layout->GetZoneCount();
    c.areas = layout->GetAreaCount();
    if (const S_SOUND_STREAM_CONFIG* config = layout->GetStreamConfig()) {
        c.streamSources = config->sourceCount;
        c.channels = config->channelCount;
        c.players = config->channelCount + 1;
    }
    return c;
}

// The table offsets in the order of the block, the total last.
struct SceneLayout {
    uint64_t bankSlots, sources, zones, streamSources, channels, players, areas, total;
};

SceneLayout LayoutOf(const SceneCounts& c)
{
    // 64-bit sums of counts below 2^31 times record sizes below 2^10.
    SceneLayout l;
    uint64_t at = AlignTable(sizeof(CSoundScene));
    auto next = [&](uint64_t bytes) {
        const uint64_t start = at;
        at = AlignTable(at + bytes);
        return start;
    };
    l.bankSlots = next(2 * uint64_t(c.bankSlots));
    l.sources = next(sizeof(S_SOUND_SOURCE_STATE) * uint64_t(c.sources));
    l.zones = next(sizeof(S_SOUND_ZONE_STATE) * uint64_t(c.zones));
    l.streamSources = next(sizeof(S_SOUND_STREAM_SOURCE) * uint64_t(c.streamSources));
    l.channels = next(sizeof(S_SOUND_STREAM_CHANNEL) * uint64_t(c.channels));
    l.players = next(sizeof(S_SOUND_STREAM_PLAYER) * uint64_t(c.players));
    l.areas = next(sizeof(S_SOUND_AREA_STATE) * uint64_t(c.areas));
    l.total = at;
    return l;
}

void ReleaseSet(CSoundStreamResource** set)
{
    if (*set != nullptr) {
        CSafeResource::Release(*set);
        *set = nullptr;
    }
}

bool FaderMoving(const S_SOUND_FADER& fader, uint32_t* status)
{
    if (fader.remainingMs == 0)
        return false;
    *status = fader.target > 0.0f ? 10u : 6u;
    return true;
}

}  // namespace

void S_SOUND_FADER::Set(float value, uint32_t ms)
{
    target = value;
    if (ms == 0)
        current = value;
    remainingMs = ms;
}

uint64_t CSoundScene::GetRequiredSize(const CSoundLayoutData* layout)
{
    if (layout == nullptr)
        return 0;
    const uint64_t total = LayoutOf(CountsOf(layout)).total;
    return total <= kMaxSceneBlock ? total : 0;
}

CSoundScene* CSoundScene::Create(CSoundDeviceResource* device, CSoundVoicePoolResource* pool,
                                 CSoundLayoutData* layout, IMemoryAllocator* allocator)
{
    if (device == nullptr || pool == nullptr)
        return nullptr;
    return CreateOn(nullptr, device, pool, layout, allocator);
}

CSoundScene* CSoundScene::Create(ISoundSceneOutput* output, CSoundLayoutData* layout, IMemoryAllocator* allocator)
{
    if (output == nullptr)
        return nullptr;
    return CreateOn(output, nullptr, nullptr, layout, allocator);
}

CSoundScene* CSoundScene::CreateOn(ISoundSceneOutput* output, CSoundDeviceResource* device,
                                   CSoundVoicePoolResource* pool, CSoundLayoutData* layout,
                                   IMemoryAllocator* allocator)
{
    if (layout == nullptr)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    // The size is computed in 64 bits and refused when it is absurd.
    const uint64_t size = GetRequiredSize(layout);
    if (allocator == nullptr || size == 0)
        return nullptr;
    void* block = allocator->AllocateAligned(size, kSceneTableAlignment, &kSoundSceneTag);
    if (block == nullptr)
        return nullptr;
    CSoundScene* scene = ::new (block) CSoundScene();
    scene->m_allocator = allocator;
    scene->m_library = CSoundSceneLibraryOutput(device, pool);
    scene->m_output = output != nullptr ? output : &scene->m_library;
    scene->m_layout = layout;
    scene->LayOut(static_cast<uint8_t*>(block));
    if (!scene->Prepare()) {
        scene->Teardown();
        scene->~CSoundScene();
        allocator->Free(block);
        return nullptr;
    }
    layout->AddReference();
    scene->SetReferenceCount(1);
    return scene;
}

void CSoundScene::LayOut(uint8_t* block)
{
    const SceneCounts c = CountsOf(m_layout);
    const SceneLayout l = LayoutOf(c);
    m_bankSlots = block + l.bankSlots;
    m_bankSlotCount = c.bankSlots;
    std::memset(m_bankSlots, kUnsetBankByte, 2 * size_t(c.bankSlots));
    m_sources = reinterpret_cast<S_SOUND_SOURCE_STATE*>(block + l.sources);
    m_sourceCount = c.sources;
    for (int32_t i = 0; i < c.sources; ++i)
        ::new (&m_sources[i]) S_SOUND_SOURCE_STATE();
    m_zones = reinterpret_cast<S_SOUND_ZONE_STATE*>(block + l.zones);
    m_zoneCount = c.zones;
    for (int32_t i = 0; i < c.zones; ++i)
        ::new (&m_zones[i]) S_SOUND_ZONE_STATE();
    m_streamSources = reinterpret_cast<S_SOUND_STREAM_SOURCE*>(block + l.streamSources);
    m_streamSourceCount = c.streamSources;
    for (int32_t i = 0; i < c.streamSources; ++i)
        ::new (&m_streamSources[i]) S_SOUND_STREAM_SOURCE();
    m_channels = reinterpret_cast<S_SOUND_STREAM_CHANNEL*>(block + l.channels);
    m_channelCount = c.channels;
    for (int32_t i = 0; i < c.channels; ++i)
        ::new (&m_channels[i]) S_SOUND_STREAM_CHANNEL();
    m_players = reinterpret_cast<S_SOUND_STREAM_PLAYER*>(block + l.players);
    m_playerCount = c.players;
    for (int32_t i = 0; i < c.players; ++i)
        ::new (&m_players[i]) S_SOUND_STREAM_PLAYER();
    m_areas = reinterpret_cast<S_SOUND_AREA_STATE*>(block + l.areas);
    m_areaCount = c.areas;
    for (int32_t i = 0; i < c.areas; ++i)
        ::new (&m_areas[i]) S_SOUND_AREA_STATE();
}

bool CSoundScene::Prepare()
{
    m_output->GetListener(&m_listener);

    const S_SOUND_LAYOUT_BODY_HEADER* header = m_layout->GetHeader();
    m_defaultPreset = header != nullptr ? header->defaultReverbPreset : -1;
    m_defaultLevel = header != nullptr ? header->defaultReverbLevel : 0.0f;
    m_defaultTimeMs = header != nullptr ? header->defaultReverbTimeMs : kDefaultReverbTimeMs;
    if (const S_SOUND_REVERB_PRESET* preset = m_layout->GetReverbPreset(m_defaultPreset)) {
        std::memcpy(m_reverbTarget, preset->values, sizeof(m_reverbTarget));
    } else {
        qmsl::QmslReverbSettings settings{};
        float level = 0.0f;
        static_assert(sizeof(settings) == sizeof(m_reverbTarget), "eleven reverb settings");
        if (m_output->GetReverb(&settings, &level))
            std::memcpy(m_reverbTarget, &settings, sizeof(m_reverbTarget));
    }
    std::memcpy(m_reverbCurrent, m_reverbTarget, sizeof(m_reverbCurrent));
    m_reverbLevel = m_reverbTargetLevel = m_defaultLevel;
    m_reverbLengthMs = m_reverbElapsedMs = 0;
    m_reverbZone = -1;

    for (int32_t j = 0; j < kSoundAmbientCategories; ++j) {
        if (const S_SOUND_AMBIENT_DEFAULT* entry = m_layout->GetAmbientDefault(j)) {
            m_ambient[j].defaultBankSlot = entry->bankSlot;
            m_ambient[j].defaultSound = entry->sound;
        }
    }
    for (int32_t c = 0; c < m_channelCount; ++c) {
        const S_SOUND_STREAM_CHANNEL_DEFAULT* entry = m_layout->GetStreamChannelDefault(c);
        m_channels[c].defaultSource = entry->source;
        m_channels[c].defaultGain = entry->gain;
        m_channels[c].defaultFadeMs = entry->fadeMs;
    }
    for (int32_t p = 0; p < m_playerCount; ++p) {
        m_players[p].player = m_output->CreateStreamPlayer(m_allocator);
        if (m_players[p].player == nullptr)
            return false;  // the teardown releases the players made so far
    }

    for (int32_t i = 0; i < m_sourceCount; ++i) {
        S_SOUND_SOURCE_STATE& s = m_sources[i];
        s.record = m_layout->GetSource(i);
        const bool disabled = (s.record->flags & kSourceStartsDisabled) != 0;
        s.enable = S_SOUND_FADER{disabled ? 0.0f : 1.0f, disabled ? 0.0f : 1.0f, 0};
        s.flags = disabled ? 0 : kStateEnabled;
        if (!soundshape::Prepare(&s.shape, SourceShape(s.record->shapeKind), s.record,
                                 (s.record->flags & kSourceQuaternion) != 0))
            s.flags |= kStateInvalid;
        if (s.shape.identity)
            s.flags |= kStateIdentity;
    }
    for (int32_t i = 0; i < m_zoneCount; ++i) {
        S_SOUND_ZONE_STATE& z = m_zones[i];
        z.record = m_layout->GetZone(i);
        z.flags = (z.record->flags & kZoneStartsDisabled) != 0 ? 0 : kStateEnabled;
        if (!soundshape::Prepare(&z.shape, ZoneShape(z.record->shapeKind), z.record,
                                 (z.record->flags & kZoneQuaternion) != 0))
            z.flags |= kStateInvalid;
        if (z.shape.identity)
            z.flags |= kStateIdentity;
    }
    for (int32_t i = 0; i < m_areaCount; ++i) {
        S_SOUND_AREA_STATE& a = m_areas[i];
        a.record = m_layout->GetArea(i);
        a.flags = (a.record->flags & kAreaStartsDisabled) != 0 ? 0 : kStateEnabled;
        if (!soundshape::Prepare(&a.shape, AreaShape(a.record->shapeKind), a.record,
                                 (a.record->flags & kAreaQuaternion) != 0))
            a.flags |= kStateInvalid;
        if (a.shape.identity)
            a.flags |= kStateIdentity;
    }

    if (const S_SOUND_LISTENER_OPTIONS* options = m_layout->GetListenerOptions()) {
        m_optionBits = uint32_t(options->flags) & 7u;
        // List k sets bits 4+j and its own group (8+j, 12+j, 16+j).
        for (int32_t list = 0; list < 3; ++list) {
            bool ended = false;
            for (int32_t j = 0; j < kSoundListenerListLength; ++j) {
                const int32_t value = options->lists[list][j];
                ended = ended || value < 0;
                m_lists[list][j] = ended ? -1 : value;
                if (!ended)
                    m_optionBits |= (1u << (4 + j)) | (1u << (8 + 4 * list + j));
            }
        }
    }

    m_master = S_SOUND_FADER{0.0f, 0.0f, 0};
    m_sourceGain = S_SOUND_FADER{};
    m_streamGain = S_SOUND_FADER{};
    m_flags = 0;
    return true;
}

void CSoundScene::Destroy()
{
    Teardown();
    IMemoryAllocator* allocator = m_allocator;
    CSoundLayoutData* layout = m_layout;
    this->~CSoundScene();
    allocator->Free(this);
    if (layout != nullptr)
        layout->ReleaseReference();
}

void CSoundScene::StopVoice(uint32_t* handle, uint32_t mode)
{
    if (*handle == 0)
        return;
    m_output->StopVoice(*handle, mode);
    m_output->ReleaseVoice(*handle);
    *handle = 0;
}

void CSoundScene::StopStreamPlayer(S_SOUND_STREAM_PLAYER* player)
{
    if (player->player != nullptr && player->streamIndex >= 0)
        player->player->Stop(qmsl::StreamStopParams{});
    player->channel = nullptr;
    player->area = nullptr;
    ReleaseSet(&player->set);
    player->streamIndex = -1;
}

void CSoundScene::StopNow()
{
    for (int32_t i = 0; i < m_sourceCount; ++i) {
        for (uint32_t& voice : m_sources[i].voices)
            StopVoice(&voice, scenestep::kStopMode1);
        m_sources[i].flags |= kSourceVoiceEnded | kSourceNoVoice;
    }
    for (int32_t i = 0; i < m_zoneCount; ++i)
        StopVoice(&m_zones[i].voice, scenestep::kStopMode1);
    for (S_SOUND_AMBIENT_SLOT& slot : m_ambient) {
        StopVoice(&slot.voice, scenestep::kStopMode1);
        slot.bankSlot = slot.sound = -1;
    }
    for (int32_t p = 0; p < m_playerCount; ++p)
        StopStreamPlayer(&m_players[p]);
    for (int32_t c = 0; c < m_channelCount; ++c) {
        m_channels[c].area = nullptr;
        m_channels[c].active = m_channels[c].fading = nullptr;
    }
    m_master = S_SOUND_FADER{0.0f, 0.0f, 0};
    m_flags &= ~kRunning;
}

void CSoundScene::Teardown()
{
    for (int32_t i = 0; i < m_sourceCount; ++i)
        for (uint32_t& voice : m_sources[i].voices)
            StopVoice(&voice, scenestep::kStopMode1);
    for (int32_t i = 0; i < m_zoneCount; ++i)
        StopVoice(&m_zones[i].voice, scenestep::kStopMode1);
    for (S_SOUND_AMBIENT_SLOT& slot : m_ambient) {
        StopVoice(&slot.voice, scenestep::kStopMode1);
        slot.bankSlot = slot.sound = -1;
    }
    for (int32_t p = 0; p < m_playerCount; ++p) {
        S_SOUND_STREAM_PLAYER& player = m_players[p];
        if (player.player != nullptr) {
            player.player->Release();
            player.player = nullptr;
        }
        ReleaseSet(&player.set);
        player.channel = nullptr;
        player.area = nullptr;
        player.streamIndex = -1;
    }
    for (int32_t c = 0; c < m_channelCount; ++c) {
        m_channels[c].area = nullptr;
        m_channels[c].active = m_channels[c].fading = nullptr;
    }
    for (int32_t s = 0; s < m_streamSourceCount; ++s)
        ReleaseSet(&m_streamSources[s].set);
    m_flags = 0;
}

bool CSoundScene::Start(uint32_t fadeMs)
{
    if (m_layout == nullptr)
        return false;
    m_master.Set(1.0f, fadeMs);
    m_flags |= kRunning;
    if (m_reverbLengthMs > 0) {
        StepReverb(0);
    } else {
        qmsl::QmslReverbSettings settings;
        std::memcpy(&settings, m_reverbCurrent, sizeof(settings));
        m_output->SetReverb(settings, m_reverbLevel);
    }
    return true;
}

bool CSoundScene::Stop(uint32_t fadeMs)
{
    if (m_layout == nullptr)
        return false;
    if ((m_flags & kRunning) == 0)
        return true;
    if (fadeMs > 0)
        m_master.Set(0.0f, fadeMs);
    else
        StopNow();
    return true;
}

bool CSoundScene::EnableSource(int32_t index, uint32_t fadeMs)
{
    if (index < 0 || index >= m_sourceCount)
        return false;
    S_SOUND_SOURCE_STATE& s = m_sources[index];
    s.enable.Set(1.0f, fadeMs);
    s.flags |= kStateEnabled;
    return true;
}

bool CSoundScene::DisableSource(int32_t index, uint32_t fadeMs)
{
    if (index < 0 || index >= m_sourceCount)
        return false;
    S_SOUND_SOURCE_STATE& s = m_sources[index];
    if ((s.flags & kStateEnabled) != 0 && fadeMs > 0) {
        s.enable.Set(0.0f, fadeMs);
        return true;
    }
    for (uint32_t& voice : s.voices)
        StopVoice(&voice, scenestep::kStopMode1);
    s.enable = S_SOUND_FADER{0.0f, 0.0f, 0};
    s.flags &= ~kStateEnabled;
    return true;
}

bool CSoundScene::EnableZone(int32_t index)
{
    if (index < 0 || index >= m_zoneCount)
        return false;
    m_zones[index].flags |= kStateEnabled;
    return true;
}

bool CSoundScene::DisableZone(int32_t index)
{
    if (index < 0 || index >= m_zoneCount)
        return false;
    StopVoice(&m_zones[index].voice, scenestep::kStopMode0);
    m_zones[index].flags &= ~kStateEnabled;
    return true;
}

bool CSoundScene::EnableArea(int32_t index)
{
    if (index < 0 || index >= m_areaCount)
        return false;
    m_areas[index].flags |= kStateEnabled;
    return true;
}

bool CSoundScene::DisableArea(int32_t index)
{
    if (index < 0 || index >= m_areaCount)
        return false;
    S_SOUND_AREA_STATE* area = &m_areas[index];
    for (int32_t c = 0; c < m_channelCount; ++c) {
        S_SOUND_STREAM_CHANNEL& channel = m_channels[c];
        if (channel.area == area)
            channel.area = nullptr;
        if (channel.active != nullptr && channel.active->area == area)
            channel.active = nullptr;
        if (channel.fading != nullptr && channel.fading->area == area)
            channel.fading = nullptr;
    }
    for (int32_t p = 0; p < m_playerCount; ++p) {
        if (m_players[p].area == area)
            StopStreamPlayer(&m_players[p]);
    }
    area->flags &= ~kStateEnabled;
    return true;
}

bool CSoundScene::SetBankSlot(int32_t slot, uint8_t first, uint8_t second)
{
    if (slot < 0 || slot >= m_bankSlotCount)
        return false;
    m_bankSlots[2 * slot] = first;
    m_bankSlots[2 * slot + 1] = second;
    return true;
}

bool CSoundScene::SetStreamSource(int32_t index, CSoundStreamResource* set, int32_t streamIndex)
{
    if (index < 0 || index >= m_streamSourceCount)
        return false;
    S_SOUND_STREAM_SOURCE& source = m_streamSources[index];
    ReleaseSet(&source.set);
    source.streamIndex = -1;
    if (set != nullptr) {
        CSafeResource::AddRef(set);
        source.set = set;
        source.streamIndex = streamIndex;
    }
    return true;
}

bool CSoundScene::SetChannelPartVolumes(int32_t channel, uint32_t count, const qmsl::StreamPartVolume* pairs)
{
    if (channel < 0 || channel >= m_channelCount || (count > 0 && pairs == nullptr))
        return false;
    S_SOUND_STREAM_CHANNEL& c = m_channels[channel];
    for (uint32_t i = 0; i < count; ++i) {
        if (pairs[i].part < uint32_t(kSoundChannelParts))
            c.parts[pairs[i].part] = pairs[i].level;
    }
    for (S_SOUND_STREAM_PLAYER* player : {c.active, c.fading}) {
        if (player != nullptr && player->player != nullptr)
            player->player->SetPartVolumes(count, pairs, 0);
    }
    return true;
}

bool CSoundScene::SetSourceGain(float value, uint32_t ms)
{
    m_sourceGain.Set(value, ms);
    return m_layout != nullptr;
}
bool CSoundScene::SetStreamGain(float value, uint32_t ms)
{
    m_streamGain.Set(value, ms);
    return m_layout != nullptr;
}
bool CSoundScene::SetStreamVolume(float value, uint32_t ms)
{
    m_streamVolume.Set(value, ms);
    return m_layout != nullptr;
}
bool CSoundScene::SetPitchOffset(float value, uint32_t ms)
{
    m_pitch.Set(value, ms);
    return m_layout != nullptr;
}

bool CSoundScene::SetSourceVolume(int32_t index, float value, uint32_t ms)
{
    if (index < 0 || index >= m_sourceCount)
        return false;
    m_sources[index].volume.Set(value, ms);
    return true;
}

bool CSoundScene::SetSourceUserData(int32_t index, uint64_t value)
{
    if (index < 0 || index >= m_sourceCount)
        return false;
    m_sources[index].user = value;
    return true;
}
bool CSoundScene::SetZoneUserData(int32_t index, uint64_t value)
{
    if (index < 0 || index >= m_zoneCount)
        return false;
    m_zones[index].user = value;
    return true;
}
bool CSoundScene::SetAreaUserData(int32_t index, uint64_t value)
{
    if (index < 0 || index >= m_areaCount)
        return false;
    m_areas[index].user = value;
    return true;
}
uint64_t CSoundScene::GetSourceUserData(int32_t index) const
{
    return index >= 0 && index < m_sourceCount ? m_sources[index].user : 0;
}
uint64_t CSoundScene::GetZoneUserData(int32_t index) const
{
    return index >= 0 && index < m_zoneCount ? m_zones[index].user : 0;
}
uint64_t CSoundScene::GetAreaUserData(int32_t index) const
{
    return index >= 0 && index < m_areaCount ? m_areas[index].user : 0;
}

void CSoundScene::SetCallbacks(SoundListenerMaskCallback mask, SoundListenerChoiceCallback choice)
{
    m_maskCallback = mask;
    m_choiceCallback = choice;
}

bool CSoundScene::StopAmbient(int32_t slot)
{
    if (slot < 0 || slot >= kSoundAmbientCategories)
        return false;
    StopVoice(&m_ambient[slot].voice, scenestep::kStopMode1);
    m_ambient[slot].bankSlot = m_ambient[slot].sound = -1;
    return true;
}

uint32_t CSoundScene::GetStatus() const
{
    if (m_layout == nullptr)
        return 1;
    if ((m_flags & kRunning) == 0)
        return 0;
    uint32_t status = 2;
    FaderMoving(m_master, &status);
    if (m_reverbLengthMs != 0)
        status |= 0x10;
    return status;
}

uint32_t CSoundScene::GetSourceStatus(int32_t index) const
{
    if (index < 0 || index >= m_sourceCount || (m_sources[index].flags & kStateInvalid) != 0)
        return 1;
    const S_SOUND_SOURCE_STATE& s = m_sources[index];
    if ((s.flags & kStateEnabled) == 0)
        return 0;
    uint32_t status = 2;
    FaderMoving(s.enable, &status);
    if (s.voices[0] != 0)
        status |= 0x10;
    return status;
}

uint32_t CSoundScene::GetZoneStatus(int32_t index) const
{
    if (index < 0 || index >= m_zoneCount || (m_zones[index].flags & kStateInvalid) != 0)
        return 1;
    const S_SOUND_ZONE_STATE& z = m_zones[index];
    if ((z.flags & kStateEnabled) == 0)
        return 0;
    uint32_t status = 2;
    if ((z.flags & (0xFu << 16)) != 0)
        status |= 0x10;
    for (int32_t j = 0; j < kSoundSceneListeners; ++j) {
        if ((z.flags & (1u << (6 + j))) == 0)
            status |= 1u << (8 + j);
    }
    const int32_t category = z.record->ambientCategory;
    if (category >= 0 && category < kSoundAmbientCategories) {
        if (m_ambient[category].zone == index && m_ambient[category].voice != 0)
            status |= 0x10;
    } else if (category == kSoundAmbientCategories && z.voice != 0) {
        status |= 0x10;
    }
    return status;
}

uint32_t CSoundScene::GetAreaStatus(int32_t index) const
{
    if (index < 0 || index >= m_areaCount || (m_areas[index].flags & kStateInvalid) != 0)
        return 1;
    const S_SOUND_AREA_STATE& a = m_areas[index];
    if ((a.flags & kStateEnabled) == 0)
        return 0;
    uint32_t status = 2;
    if ((a.flags & (0xFu << 16)) != 0)
        status |= 0x10;
    const uint32_t masks[kSoundSceneListeners] = {0x78, 0xF0, 0x1E0, 0x3C0};
    for (int32_t j = 0; j < kSoundSceneListeners; ++j) {
        if ((a.flags & masks[j]) == 0)
            status |= 1u << (8 + j);
    }
    return status;
}

bool CSoundScene::Position(const soundshape::S_SOUND_SHAPE& shape, uint32_t flags, Math::Vector4* point) const
{
    if ((flags & kStateInvalid) != 0 || !shape.valid || point == nullptr)
        return false;
    switch (shape.kind) {
    case SoundShape::Point:
    case SoundShape::Box: {
        float position[4];
        std::memcpy(position, ShapePayload(shape.record), sizeof(position));
        *point = {position[0], position[1], position[2], 1.0f};
        return true;
    }
    case SoundShape::LineSet:
    case SoundShape::Slab:
        *point = {(shape.boundsMin.x + shape.boundsMax.x) / 2, (shape.boundsMin.y + shape.boundsMax.y) / 2,
                  (shape.boundsMin.z + shape.boundsMax.z) / 2, 1.0f};
        return true;
    case SoundShape::Prism: {
        S_SOUND_SHAPE_PRISM prism;
        std::memcpy(&prism, ShapePayload(shape.record), sizeof(prism));
        const float x = prism.size[0] / 2, y = prism.size[1] / 2, z = prism.size[2] / 2;
        const Math::Matrix44& m = shape.world;
        *point = {x * m.r[0].x + y * m.r[1].x + z * m.r[2].x + m.r[3].x,
                  x * m.r[0].y + y * m.r[1].y + z * m.r[2].y + m.r[3].y,
                  x * m.r[0].z + y * m.r[1].z + z * m.r[2].z + m.r[3].z, 1.0f};
        return true;
    }
    case SoundShape::None:
        break;
    }
    return false;
}

bool CSoundScene::GetSourcePosition(int32_t index, Math::Vector4* point) const
{
    return index >= 0 && index < m_sourceCount && Position(m_sources[index].shape, m_sources[index].flags, point);
}
bool CSoundScene::GetZonePosition(int32_t index, Math::Vector4* point) const
{
    return index >= 0 && index < m_zoneCount && Position(m_zones[index].shape, m_zones[index].flags, point);
}
bool CSoundScene::GetAreaPosition(int32_t index, Math::Vector4* point) const
{
    return index >= 0 && index < m_areaCount && Position(m_areas[index].shape, m_areas[index].flags, point);
}

bool CSoundScene::IsInsideZone(int32_t index, const Math::Vector4& point) const
{
    if (index < 0 || index >= m_zoneCount || (m_zones[index].flags & kStateInvalid) != 0)
        return false;
    return soundshape::IsInside(point, m_zones[index].shape);
}

const void* CSoundScene::GetSourceBlock(int32_t index, int32_t* count) const
{
    return m_layout->GetSourceBlock(index, count);
}
const void* CSoundScene::GetZoneBlock(int32_t index, int32_t* count) const
{
    return m_layout->GetZoneBlock(index, count);
}
const void* CSoundScene::GetAreaBlock(int32_t index, int32_t* count) const
{
    return m_layout->GetAreaBlock(index, count);
}
const void* CSoundScene::GetExtraBlock(int32_t* count) const
{
    return m_layout->GetExtraBlock(count);
}

const S_SOUND_SOURCE_STATE* CSoundScene::GetSourceState(int32_t index) const
{
    return index >= 0 && index < m_sourceCount ? &m_sources[index] : nullptr;
}
const S_SOUND_ZONE_STATE* CSoundScene::GetZoneState(int32_t index) const
{
    return index >= 0 && index < m_zoneCount ? &m_zones[index] : nullptr;
}
const S_SOUND_AREA_STATE* CSoundScene::GetAreaState(int32_t index) const
{
    return index >= 0 && index < m_areaCount ? &m_areas[index] : nullptr;
}
const S_SOUND_STREAM_CHANNEL* CSoundScene::GetChannel(int32_t index) const
{
    return index >= 0 && index < m_channelCount ? &m_channels[index] : nullptr;
}
const S_SOUND_STREAM_SOURCE* CSoundScene::GetStreamSource(int32_t index) const
{
    return index >= 0 && index < m_streamSourceCount ? &m_streamSources[index] : nullptr;
}
const uint8_t* CSoundScene::GetBankSlot(int32_t slot) const
{
    return slot >= 0 && slot < m_bankSlotCount ? m_bankSlots + 2 * slot : nullptr;
}

}  // namespace qmgl
