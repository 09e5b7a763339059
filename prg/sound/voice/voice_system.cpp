#include "sound/voice/voice_system.h"

#include <cstring>

#include "host/os/clock.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/streampool/stream_voice_pool.h"
#include "sound/game_sound_services.h"
#include "sound/language_tables.h"
#include "system/milestone_report.h"
#include "system/resource/resource_loader.h"

namespace Sound {
namespace {

// Loader of the voice reads.
constexpr int32_t kVoiceLoader = 1;
// Library status bits.
constexpr uint32_t kStatusPlaying = 1u << 0;
constexpr uint32_t kStatusPaused = 1u << 3;
// Play flag of a voice start, and the option bit it may add.
constexpr uint32_t kVoiceStartFlags = 4;
constexpr uint32_t kVoiceOptionPlayFlag = 2;
constexpr float kVoiceEffectSend = 0.5f;
// Output selectors.
constexpr uint8_t kSelectorMode = 2;
constexpr uint8_t kSelector2D = 1;
constexpr uint8_t kSelector3D = 3;
// Update-3D flags of a position change.
constexpr uint32_t kPositionUpdate = 1;
// WaitWhilePlaying: rounds and the sleep between them.
constexpr int32_t kWaitRounds = 1000;
constexpr uint32_t kWaitSleepMs = 1000;
// Shutdown: rounds of library updates (and the sleep between them) it
// waits for stopped lines to go idle before it lets them go anyway.
constexpr int32_t kShutdownRounds = 100;
constexpr uint32_t kShutdownSleepMs = 1;

bool ValidChannel(int32_t c)
{
    return static_cast<uint32_t>(c) < static_cast<uint32_t>(kVoiceChannelCount);
}

// A channel that holds or awaits a line of its own (not idle, not fading out).
bool Active(const VoiceChannel& channel)
{
    return channel.state != kVoiceIdle && channel.state != kVoiceStopping;
}

uint32_t MaskOf(int32_t c)
{
    return 1u << c;
}

// The voice table applies only when the voice language is not 0.
int32_t PlayedId(int32_t id)
{
    if (QueryVoiceLanguage() == 0)
        return id;
    return RemapVoiceId(id);
}

qmsl::Stream3DValues PositionValues(const float position[4])
{
    qmsl::Stream3DValues values;
    values.position = Math::Vector4{position[0], position[1], position[2], position[3]};
    values.velocity = Math::Vector4{};
    values.minDistance = 0.0f;
    values.maxDistance = 0.0f;
    return values;
}

}  // namespace

void VoicePlayParam::InitBase()
{
    volume = 1.0f;
    pitch = 0.0f;
    modeFlag = false;
    optionFlag = true;
    word = 1;
}

void VoicePlayParam::Init()
{
    InitBase();
    pan = 0.0f;
}

void VoicePlayParam3D::Init()
{
    volume = 1.0f;
    pitch = 0.0f;
    modeFlag = false;
    optionFlag = true;
    word = 1;
    for (int i = 0; i < 4; ++i) {
        position[i] = 0.0f;
        second[i] = 0.0f;
    }
    nearDistance = 750.0f;
    farDistance = 4000.0f;
}

VoiceSystem::VoiceSystem()
{
    for (int32_t c = 0; c < kVoiceChannelCount; ++c) {
        m_channels[c].line = nullptr;
        ResetChannel(c);
    }
}

VoiceSystem::~VoiceSystem()
{
    Shutdown();
    for (int32_t c = 0; c < kVoiceChannelCount; ++c)
        ResetChannel(c);
    ReleasePackIndexes();
}

void VoiceSystem::ReleasePackIndexes()
{
    for (int32_t p = 0; p < kVoicePackCount; ++p) {
        if (m_packIndex[p] != nullptr)
            m_packIndex[p]->ReleaseReference();
        m_packIndex[p] = nullptr;
        m_packCount[p] = 0;
    }
    m_indexPhase = 0;
}

void VoiceSystem::Initialize(qmgl::CSoundDeviceResource* device,
                             qmgl::CSoundStreamVoicePoolResource* pool)
{
    if (m_device != nullptr)
        return;
    m_device = device;
    if (m_device != nullptr)
        qmgl::CSafeResource::AddRef(m_device);
    m_pool = pool;
    if (m_pool != nullptr)
        m_pool->AddReference();
    for (int32_t c = 0; c < kVoiceChannelCount; ++c)
        ResetChannel(c);
    m_volume = 1.0f;
}

void VoiceSystem::Shutdown()
{
    // Every line the library may still read is stopped and retired; the
    // library is then updated until it has let them go (bounded, so a
    // stalled library cannot hold the shutdown).
    if (qmsl::CQmslStreamVoicePool* pool = Pool()) {
        for (int32_t c = 0; c < kVoiceChannelCount; ++c) {
            if (m_channels[c].line == nullptr || !LibraryPlaying(c))
                continue;
            pool->StopGroup(MaskOf(c), 0, 0);
            RetireLine(c);
        }
    }
    qmsl::CQmslEngine* engine = m_device != nullptr ? m_device->Engine() : nullptr;
    for (int32_t round = 0; round < kShutdownRounds && !m_retiring.empty(); ++round) {
        if (engine != nullptr)
            engine->Update(0);
        ReleaseRetired(false);
        if (engine == nullptr || m_retiring.empty())
            break;
        host::os::SleepMilliseconds(kShutdownSleepMs);
    }
    ReleaseRetired(true);
    if (m_pool != nullptr)
        m_pool->ReleaseReference();
    m_pool = nullptr;
    if (m_device != nullptr)
        qmgl::CSafeResource::Release(m_device);
    m_device = nullptr;
}

qmsl::CQmslStreamVoicePool* VoiceSystem::Pool() const
{
    return m_pool != nullptr ? m_pool->Pool() : nullptr;
}

bool VoiceSystem::LibraryStatus(int32_t c, uint32_t* state) const
{
    *state = 0;
    qmsl::CQmslStreamVoicePool* pool = Pool();
    if (pool == nullptr || !ValidChannel(c))
        return false;
    qmsl::StreamChannelStatus status;
    if (pool->GetStatusByIndex(static_cast<uint32_t>(c), &status, nullptr) != qmsl::kQmslOk)
        return false;
    *state = status.state;
    return true;
}

bool VoiceSystem::LibraryPlaying(int32_t c) const
{
    uint32_t state = 0;
    return LibraryStatus(c, &state) && (state & kStatusPlaying) != 0;
}

void VoiceSystem::ResetChannel(int32_t c)
{
    if (!ValidChannel(c))
        return;
    VoiceChannel& channel = m_channels[c];
    if (channel.line != nullptr)
        channel.line->ReleaseReference();
    channel.line = nullptr;
    channel.state = kVoiceIdle;
    channel.pauseState = kVoiceRunning;
    channel.flags = 0;
    std::memset(channel.position, 0, sizeof(channel.position));
    std::memset(channel.second, 0, sizeof(channel.second));
    channel.nearDistance = 0.0f;
    channel.farDistance = 0.0f;
    channel.word = 0;
    channel.age = 0.0f;
    channel.voiceId = -1;
    channel.volume = 1.0f;
    channel.pitch = 0.0f;
}

void VoiceSystem::RetireLine(int32_t c)
{
    if (!ValidChannel(c))
        return;
    VoiceChannel& channel = m_channels[c];
    if (channel.line != nullptr && Pool() != nullptr) {
        m_retiring.push_back(RetiringLine{channel.line, c});
        channel.line = nullptr;
    }
    ResetChannel(c);
}

void VoiceSystem::ReleaseRetired(bool all)
{
    const bool none = Pool() == nullptr;
    size_t kept = 0;
    for (size_t i = 0; i < m_retiring.size(); ++i) {
        RetiringLine& entry = m_retiring[i];
        if (all || none || !LibraryPlaying(entry.channel)) {
            entry.line->ReleaseReference();
            continue;
        }
        m_retiring[kept++] = entry;
    }
    m_retiring.resize(kept);
}

// ---- pack indexes ----

VoicePackIndexResource* VoiceSystem::QueueIndex(int32_t pack, uint64_t length)
{
    qmgl::IMemoryAllocator* owner = m_device != nullptr ? m_device->Allocator() : nullptr;
    auto* index = System::NewResource<VoicePackIndexResource>(VoicePackPath(pack), owner);
    if (index == nullptr)
        return nullptr;
    index->Initialize(VoicePackPath(pack), 0, length);
    index->ownAllocator = owner != nullptr;
    System::ResourceLoader* loader = System::ResourceLoader::Get(kVoiceLoader);
    if (loader != nullptr)
        loader->Queue(index, false);
    return index;
}

void VoiceSystem::LoadPackIndexes()
{
    for (int32_t p = 0; p < kVoicePackCount; ++p) {
        VoicePackIndexResource* index = QueueIndex(p, kVoicePackCountBytes);
        if (m_packIndex[p] != nullptr)
            m_packIndex[p]->ReleaseReference();
        m_packIndex[p] = index;
        m_packCount[p] = 0;
    }
    m_indexPhase = 1;
}

void VoiceSystem::UpdatePackIndexes()
{
    if (m_indexPhase == 1) {
        if (m_packIndex[1] == nullptr || !m_packIndex[1]->IsSetUp())
            return;
        for (int32_t p = 0; p < kVoicePackCount; ++p) {
            VoicePackIndexResource* old = m_packIndex[p];
            // A count that cannot be had, or one whose index size would
            // overflow, reads as 0: the pack stays empty.
            const uint32_t count =
                old != nullptr ? VoicePackReadCount(old->GetData(), old->GetDataSize()) : 0;
            if (old != nullptr)
                old->ReleaseReference();
            m_packIndex[p] = QueueIndex(p, VoicePackIndexBytes(count));
        }
        m_indexPhase = 2;
    } else if (m_indexPhase == 2) {
        if (m_packIndex[1] == nullptr || !m_packIndex[1]->IsSetUp())
            return;
        for (int32_t p = 0; p < kVoicePackCount; ++p) {
            const VoicePackIndexResource* index = m_packIndex[p];
            m_packCount[p] =
                index != nullptr ? VoicePackUsableCount(index->GetData(), index->GetDataSize()) : 0;
        }
        m_indexPhase = 0;
    }
}

uint32_t VoiceSystem::GetPackCount(int32_t pack) const
{
    if (static_cast<uint32_t>(pack) >= static_cast<uint32_t>(kVoicePackCount) || m_indexPhase != 0)
        return 0;
    return m_packCount[pack];
}

bool VoiceSystem::EntryOf(int32_t pack, uint32_t entry, uint32_t* offset, uint32_t* size) const
{
    const uint32_t count = GetPackCount(pack);
    if (count == 0) {
        *offset = 0;
        *size = 0;
        return false;
    }
    const VoicePackIndexResource* index = m_packIndex[pack];
    return VoicePackReadEntry(index->GetData(), index->GetDataSize(), count, entry, offset, size);
}

uint32_t VoiceSystem::GetEntryOffset(int32_t pack, uint32_t entry) const
{
    uint32_t offset = 0;
    uint32_t size = 0;
    EntryOf(pack, entry, &offset, &size);
    return offset;
}

uint32_t VoiceSystem::GetEntrySize(int32_t pack, uint32_t entry) const
{
    uint32_t offset = 0;
    uint32_t size = 0;
    EntryOf(pack, entry, &offset, &size);
    return size;
}

bool VoiceSystem::IdToPackEntry(int32_t id, int32_t* pack, uint32_t* entry) const
{
    if (pack == nullptr || entry == nullptr || static_cast<uint32_t>(id) > kVoiceMaxId)
        return false;
    const uint32_t value = static_cast<uint32_t>(id);
    for (int32_t p = 0; p < kVoicePackCount; ++p) {
        const uint32_t base = VoicePackBase(p);
        const uint32_t count = GetPackCount(p);
        if (count != 0 && value >= base && value - base < count) {
            *pack = p;
            *entry = value - base;
            return true;
        }
    }
    return false;
}

int32_t VoiceSystem::PackEntryToId(int32_t pack, uint32_t entry) const
{
    if (static_cast<uint32_t>(pack) >= static_cast<uint32_t>(kVoicePackCount) ||
        entry >= GetPackCount(pack))
        return -1;
    return static_cast<int32_t>(VoicePackBase(pack) + entry);
}

bool VoiceSystem::HasLine(int32_t id) const
{
    int32_t pack = 0;
    uint32_t entry = 0;
    return IdToPackEntry(id, &pack, &entry) && GetEntrySize(pack, entry) != 0;
}

// ---- channels ----

int32_t VoiceSystem::FindFreeChannel() const
{
    for (int32_t c = 0; c < kVoiceChannelCount; ++c)
        if (m_channels[c].state == kVoiceIdle || m_channels[c].state == kVoiceStopping)
            return c;
    return -1;
}

int32_t VoiceSystem::FindChannel(int32_t voiceId) const
{
    for (int32_t c = 0; c < kVoiceChannelCount; ++c)
        if (m_channels[c].state != kVoiceIdle && m_channels[c].state != kVoiceStopping &&
            m_channels[c].voiceId == voiceId)
            return c;
    return -1;
}

bool VoiceSystem::Request(int32_t c, int32_t id)
{
    if (!ValidChannel(c) || static_cast<uint32_t>(id) > kVoiceMaxId)
        return false;
    int32_t pack = 0;
    uint32_t entry = 0;
    if (!IdToPackEntry(id, &pack, &entry))
        return false;
    VoiceChannel& channel = m_channels[c];
    if (LibraryPlaying(c)) {
        channel.pauseState = kVoiceRunning;
        channel.flags &= ~kVoiceFlagStartPending;
        if (channel.state == kVoiceLoading) {
            channel.state = kVoiceCancelled;
        } else {
            if (qmsl::CQmslStreamVoicePool* pool = Pool())
                pool->StopGroup(MaskOf(c), 0, 0);
            RetireLine(c);
        }
    }
    if (channel.state == kVoiceStopping)
        ResetChannel(c);  // the library no longer reads the faded line
    uint32_t offset = 0;
    uint32_t size = 0;
    EntryOf(pack, entry, &offset, &size);
    if (size == 0 || offset == 0)
        return false;
    qmgl::IMemoryAllocator* owner = m_device != nullptr ? m_device->Allocator() : nullptr;
    auto* line = System::NewResource<VoiceStreamResource>(VoicePackPath(pack), offset, size, owner);
    if (line == nullptr)
        return false;
    System::ResourceLoader* loader = System::ResourceLoader::Get(kVoiceLoader);
    if (loader != nullptr)
        loader->Queue(line, true);
    if (channel.line != nullptr)
        channel.line->ReleaseReference();
    channel.line = line;
    channel.state = kVoiceLoading;
    channel.voiceId = id;
    channel.age = 0.0f;
    channel.flags &= ~kVoiceFlagStartPending;
    return true;
}

bool VoiceSystem::Prepare(int32_t c, int32_t id)
{
    return Request(c, PlayedId(id));
}

void VoiceSystem::StoreParams(VoiceChannel& channel, const VoicePlayParam& param)
{
    channel.flags &= ~(kVoiceFlag3D | kVoiceFlagMode | kVoiceFlagOption);
    channel.volume = param.volume;
    channel.pitch = param.pitch;
    channel.word = param.word;
    channel.position[0] = param.pan;
    if (param.modeFlag)
        channel.flags |= kVoiceFlagMode;
    if (param.optionFlag)
        channel.flags |= kVoiceFlagOption;
    channel.pauseState = kVoiceRunning;
    channel.flags |= kVoiceFlagStartPending;
}

void VoiceSystem::StoreParams3D(VoiceChannel& channel, const VoicePlayParam3D& param)
{
    channel.flags &= ~(kVoiceFlagMode | kVoiceFlagOption);
    channel.flags |= kVoiceFlag3D;
    channel.volume = param.volume;
    channel.pitch = param.pitch;
    channel.word = param.word;
    std::memcpy(channel.position, param.position, sizeof(channel.position));
    std::memcpy(channel.second, param.second, sizeof(channel.second));
    channel.nearDistance = param.nearDistance;
    channel.farDistance = param.farDistance;
    if (param.modeFlag)
        channel.flags |= kVoiceFlagMode;
    if (param.optionFlag)
        channel.flags |= kVoiceFlagOption;
    channel.pauseState = kVoiceRunning;
    channel.flags |= kVoiceFlagStartPending;
}

VoiceChannel* VoiceSystem::ClaimForPlay(int32_t c, int32_t id)
{
    id = PlayedId(id);
    if (!ValidChannel(c))
        return nullptr;
    VoiceChannel& channel = m_channels[c];
    // The line this channel already loads (or holds) is not asked for again.
    const bool held = channel.voiceId == id &&
                      (channel.state == kVoiceLoading || channel.state == kVoiceLoaded);
    if (!held && !Request(c, id))
        return nullptr;
    return channel.state != kVoiceIdle ? &channel : nullptr;
}

void VoiceSystem::Play(int32_t c, int32_t id, const VoicePlayParam& param)
{
    if (VoiceChannel* channel = ClaimForPlay(c, id))
        StoreParams(*channel, param);
}

void VoiceSystem::Play3D(int32_t c, int32_t id, const VoicePlayParam3D& param)
{
    if (VoiceChannel* channel = ClaimForPlay(c, id))
        StoreParams3D(*channel, param);
}

int32_t VoiceSystem::PlayOnFreeChannel(int32_t id, const VoicePlayParam& param)
{
    const int32_t c = FindFreeChannel();
    if (c >= 0)
        Play(c, id, param);
    return c;
}

int32_t VoiceSystem::Play3DOnFreeChannel(int32_t id, const VoicePlayParam3D& param)
{
    const int32_t c = FindFreeChannel();
    if (c >= 0)
        Play3D(c, id, param);
    return c;
}

void VoiceSystem::SetPlayParams(int32_t c, const VoicePlayParam& param)
{
    if (ValidChannel(c) && Active(m_channels[c]))
        StoreParams(m_channels[c], param);
}

void VoiceSystem::SetPlayParams3D(int32_t c, const VoicePlayParam3D& param)
{
    if (ValidChannel(c) && Active(m_channels[c]))
        StoreParams3D(m_channels[c], param);
}

void VoiceSystem::Stop(int32_t c, uint32_t fadeMs)
{
    if (!ValidChannel(c))
        return;
    VoiceChannel& channel = m_channels[c];
    channel.pauseState = kVoiceRunning;
    channel.flags &= ~kVoiceFlagStartPending;
    if (channel.state == kVoiceLoading) {
        channel.state = kVoiceCancelled;
        return;
    }
    qmsl::CQmslStreamVoicePool* pool = Pool();
    if (pool != nullptr)
        pool->StopGroup(MaskOf(c), fadeMs, 0);
    // The library fades out from the line's bytes: they stay held until
    // it reports the channel idle.
    if (fadeMs > 0 && pool != nullptr && channel.line != nullptr && LibraryPlaying(c)) {
        channel.state = kVoiceStopping;
        channel.voiceId = -1;
        return;
    }
    RetireLine(c);
}

void VoiceSystem::SetPaused(int32_t c, bool paused)
{
    if (!ValidChannel(c) || !Active(m_channels[c]))
        return;
    int32_t& pause = m_channels[c].pauseState;
    if (paused) {
        if (pause == kVoiceRunning)
            pause = kVoicePauseRequested;
        else if (pause == kVoiceResumeRequested)
            pause = kVoicePaused;
    } else {
        if (pause == kVoicePaused)
            pause = kVoiceResumeRequested;
        else if (pause == kVoicePauseRequested)
            pause = kVoiceRunning;
    }
}

void VoiceSystem::SetPosition(int32_t c, const float position[4])
{
    if (!ValidChannel(c) || position == nullptr || !LibraryPlaying(c))
        return;
    VoiceChannel& channel = m_channels[c];
    if ((channel.flags & kVoiceFlag3D) == 0)
        return;
    if (channel.state != kVoiceIdle)
        std::memcpy(channel.position, position, sizeof(channel.position));
    if (qmsl::CQmslStreamVoicePool* pool = Pool())
        pool->GroupUpdate3D(MaskOf(c), PositionValues(position), kPositionUpdate);
}

void VoiceSystem::RefreshPositions()
{
    qmsl::CQmslStreamVoicePool* pool = Pool();
    if (pool == nullptr)
        return;
    for (int32_t c = 0; c < kVoiceChannelCount; ++c) {
        const VoiceChannel& channel = m_channels[c];
        if (channel.state == kVoicePlaying && (channel.flags & kVoiceFlag3D) != 0 && LibraryPlaying(c))
            pool->GroupUpdate3D(MaskOf(c), PositionValues(channel.position), kPositionUpdate);
    }
}

bool VoiceSystem::IsLoading(int32_t c) const
{
    return ValidChannel(c) && m_channels[c].state == kVoiceLoading;
}

bool VoiceSystem::IsPlaying(int32_t c) const
{
    return LibraryPlaying(c);
}

bool VoiceSystem::IsPaused(int32_t c) const
{
    uint32_t state = 0;
    return LibraryStatus(c, &state) && (state & kStatusPaused) != 0;
}

void VoiceSystem::CancelLoad(int32_t c)
{
    if (ValidChannel(c) && m_channels[c].state == kVoiceLoading)
        m_channels[c].state = kVoiceCancelled;
}

void VoiceSystem::CancelAllLoads()
{
    for (int32_t c = 0; c < kVoiceChannelCount; ++c)
        CancelLoad(c);
}

void VoiceSystem::RefreshVolumes()
{
    qmsl::CQmslStreamVoicePool* pool = Pool();
    if (pool == nullptr)
        return;
    for (int32_t c = 0; c < kVoiceChannelCount; ++c) {
        const VoiceChannel& channel = m_channels[c];
        if (channel.state == kVoicePlaying && (channel.flags & kVoiceFlag3D) == 0)
            pool->SetGroupVolume(MaskOf(c), channel.volume * m_volume * m_volumeScale * 0.5f, 0);
    }
}

void VoiceSystem::SetVolume(float volume)
{
    m_volume = volume;
    RefreshVolumes();
}

void VoiceSystem::SetVolumeScale(float scale)
{
    m_volumeScale = scale;
    RefreshVolumes();
}

void VoiceSystem::SetPan(int32_t c, float pan)
{
    if (!ValidChannel(c) || !LibraryPlaying(c) || (m_channels[c].flags & kVoiceFlag3D) != 0)
        return;
    if (m_channels[c].state != kVoiceIdle)
        m_channels[c].position[0] = pan;
    if (qmsl::CQmslStreamVoicePool* pool = Pool())
        pool->SetGroupPan(MaskOf(c), pan);
}

void VoiceSystem::SetPitch(int32_t c, float octaves)
{
    if (!ValidChannel(c))
        return;
    if (m_channels[c].state != kVoiceIdle)
        m_channels[c].pitch = octaves;
    if (qmsl::CQmslStreamVoicePool* pool = Pool())
        pool->SetGroupPitch(MaskOf(c), octaves, 0);
}

void VoiceSystem::SetLineVolume(int32_t c, float volume)
{
    if (!ValidChannel(c))
        return;
    if (qmsl::CQmslStreamVoicePool* pool = Pool())
        pool->SetGroupVolume(MaskOf(c), volume * m_volume * m_volumeScale * 0.5f, 0);
}

const VoiceChannel* VoiceSystem::GetChannel(int32_t c) const
{
    return ValidChannel(c) ? &m_channels[c] : nullptr;
}

int32_t VoiceSystem::GetChannelVoiceId(int32_t c) const
{
    return ValidChannel(c) && Active(m_channels[c]) ? m_channels[c].voiceId : -1;
}

void VoiceSystem::WaitWhilePlaying()
{
    for (int32_t round = 0; round < kWaitRounds; ++round) {
        if (m_device != nullptr && m_device->Engine() != nullptr)
            m_device->Engine()->Update(0);
        bool any = false;
        for (int32_t c = 0; c < kVoiceChannelCount; ++c)
            any = any || LibraryPlaying(c);
        if (!any)
            return;
        host::os::SleepMilliseconds(kWaitSleepMs);
    }
}

// ---- update ----

void VoiceSystem::StartPending(int32_t c)
{
    VoiceChannel& channel = m_channels[c];
    if (channel.state != kVoiceLoaded || (channel.flags & kVoiceFlagStartPending) == 0)
        return;
    qmgl::CSoundStreamResource* set = channel.line != nullptr ? channel.line->GetStreamSet() : nullptr;
    qmsl::CQmslStreamVoicePool* pool = Pool();
    int32_t result = -1;
    if (set != nullptr && pool != nullptr) {
        const uint8_t* header = channel.line->GetHeader();
        const uint32_t entryOffset = static_cast<uint32_t>(header[24]) | (uint32_t{header[25]} << 8) |
                                     (uint32_t{header[26]} << 16) | (uint32_t{header[27]} << 24);
        const uint32_t flags =
            kVoiceStartFlags | ((channel.flags & kVoiceFlagOption) != 0 ? kVoiceOptionPlayFlag : 0);
        const float volume = m_volume * channel.volume * m_volumeScale * 0.5f;
        const bool mode = (channel.flags & kVoiceFlagMode) != 0;
        uint32_t handle = 0;
        if ((channel.flags & kVoiceFlag3D) == 0) {
            qmsl::StreamVoicePlayParamsCompact params;
            params.flags = flags;
            params.volume = volume;
            params.pitch = channel.pitch;
            params.send = kVoiceEffectSend;
            params.selector = mode ? kSelectorMode : kSelector2D;
            params.pan = channel.position[0];
            result = pool->PlayCompact(MaskOf(c), set->File(), entryOffset, params, &handle);
        } else {
            qmsl::StreamVoicePlayParams3DCompact params;
            params.flags = flags;
            params.volume = volume;
            params.pitch = channel.pitch;
            params.send = kVoiceEffectSend;
            params.selector = mode ? kSelectorMode : kSelector3D;
            params.values.position = Math::Vector4{channel.position[0], channel.position[1],
                                                   channel.position[2], channel.position[3]};
            params.values.velocity = Math::Vector4{channel.second[0], channel.second[1],
                                                   channel.second[2], channel.second[3]};
            params.values.minDistance = channel.nearDistance;
            params.values.maxDistance = channel.farDistance;
            result = pool->Play3DCompact(MaskOf(c), set->File(), entryOffset, params, &handle);
        }
    }
    if (result == 0)
        System::ReportMilestone("voice: line %d plays on channel %d", channel.voiceId, c);
    channel.flags &= ~kVoiceFlagStartPending;
    channel.state = kVoicePlaying;
}

void VoiceSystem::Update(float stepSeconds)
{
    UpdatePackIndexes();
    ReleaseRetired(false);
    qmsl::CQmslStreamVoicePool* pool = Pool();
    for (int32_t c = 0; c < kVoiceChannelCount; ++c) {
        VoiceChannel& channel = m_channels[c];
        if (channel.state == kVoiceIdle)
            continue;
        if (channel.state == kVoiceStopping) {
            // The fade is over once the library reports the channel idle;
            // one that outlives the line's age limit is cut.
            channel.age += stepSeconds;
            if (pool == nullptr || !LibraryPlaying(c)) {
                ResetChannel(c);
            } else if (channel.age >= kVoiceMaxAge) {
                pool->StopGroup(MaskOf(c), 0, 0);
                RetireLine(c);
            }
            continue;
        }
        const bool setUp = channel.line != nullptr && channel.line->IsSetUp();
        if (channel.state == kVoiceLoading && setUp) {
            channel.state = kVoiceLoaded;
        } else if (channel.state == kVoiceCancelled && setUp) {
            ResetChannel(c);
            continue;
        }
        StartPending(c);
        if (channel.state == kVoicePlaying && pool != nullptr) {
            if (channel.pauseState == kVoicePauseRequested) {
                pool->SetGroupPaused(MaskOf(c), true, 0);
                channel.pauseState = kVoicePaused;
            } else if (channel.pauseState == kVoiceResumeRequested) {
                pool->SetGroupPaused(MaskOf(c), false, 0);
                channel.pauseState = kVoiceRunning;
            }
        }
        const bool counting =
            channel.pauseState == kVoiceRunning || channel.pauseState == kVoicePauseRequested;
        if (counting) {
            channel.age += stepSeconds;
            if (channel.age > kVoiceMaxAge)
                channel.age = kVoiceMaxAge;
        }
        if (channel.state == kVoicePlaying) {
            if (pool == nullptr || !LibraryPlaying(c)) {
                ResetChannel(c);
            } else if (counting && channel.age >= kVoiceMaxAge) {
                // The library reads the line until it carries out the stop.
                pool->StopGroup(MaskOf(c), 0, 0);
                RetireLine(c);
            }
        }
    }
}

}  // namespace Sound
