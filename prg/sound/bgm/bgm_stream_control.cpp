#include "sound/bgm/bgm_stream_control.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/stream/stream_command.h"
#include "sound/language_tables.h"
#include "sound/bgm/streamset_data_resource.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_load_job.h"

namespace Sound {
namespace {

// Ids per file row, and each row's file prefix.
constexpr int32_t kBgmRowIds = 400;
constexpr const char* kBgmPrefixes[] = {"BRV",     "OLT",      "QEP",     "JSA",
                                        "CHR_ULM", "DAB_VOLK", "DAB_SUL", "DAB_GRANWY",
                                        "DAB_PELLIMARTO"};
static_assert(sizeof(kBgmPrefixes) / sizeof(kBgmPrefixes[0]) * kBgmRowIds == kBgmFileIds);
// The path buffer of a load.
constexpr size_t kBgmPathBytes = 256;
// The loader whose queue BGM headers go to: served before loader 0.
constexpr int32_t kBgmLoader = 1;

class HeldLock {
public:
    explicit HeldLock(qmgl::CCriticalSectionObject* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->Enter();
    }
    ~HeldLock()
    {
        if (m_lock != nullptr)
            m_lock->Leave();
    }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    qmgl::CCriticalSectionObject* m_lock;
};

void ReleaseLock(qmgl::CCriticalSectionObject** lock)
{
    if (*lock != nullptr)
        qmgl::CSafeResource::Release(*lock);
    *lock = nullptr;
}

qmgl::CCriticalSectionObject* NewLock()
{
    qmgl::CEngineContext* context = qmgl::GetEngineContext();
    return context != nullptr ? context->CreateCriticalSection() : nullptr;
}

}  // namespace

bool FormatBgmPath(int32_t id, char* out, size_t size)
{
    if (id < 0 || id >= kBgmFileIds || out == nullptr)
        return false;
    const int written = std::snprintf(out, size, "RES:/sound/bgm/%s_STR%03d.g1l",
                                      kBgmPrefixes[id / kBgmRowIds], id % kBgmRowIds);
    return written > 0 && static_cast<size_t>(written) < size;
}

BgmStreamControl::BgmStreamControl() : m_allocator(System::get_streamset_allocator())
{
    for (BgmChannel& channel : m_channels)
        channel.Attach(this);
}

BgmStreamControl::~BgmStreamControl()
{
    Shutdown();
}

void BgmStreamControl::Initialize(qmgl::CSoundDeviceResource* device)
{
    if (m_device != nullptr || device == nullptr)
        return;
    if (m_allocator == nullptr)
        m_allocator = System::get_streamset_allocator();
    qmgl::CSafeResource::AddRef(device);
    m_device = device;
    for (BgmChannel& channel : m_channels) {
        channel.Attach(this);
        channel.ReleaseStreamData();
        channel.LibraryPlayer().Replace(device->CreateStreamPlayer(m_allocator), device->Engine());
        channel.GetPlayer()->SetFader(m_bgmVolume, 0);
        channel.Reset();
    }
    m_stopAllRunning = 0;
    m_muted = 0;
    m_bgmVolume = 1.0f;
    m_volumeScale = kBgmDefaultVolumeScale;
    m_auxScale = kBgmDefaultAuxScale;
    ReleaseLock(&m_useLock);
    ReleaseLock(&m_loadLock);
    m_useLock = NewLock();
    m_loadLock = NewLock();
    m_startingChannel = nullptr;
}

void BgmStreamControl::Update(float dtSeconds)
{
    if (m_device == nullptr || m_stopAllRunning)
        return;
    for (BgmChannel& channel : m_channels)
        channel.Update(dtSeconds);
}

StreamsetDataResource* BgmStreamControl::LoadStream(int32_t id)
{
    HeldLock guard(m_loadLock);
    char path[kBgmPathBytes];
    if (!FormatBgmPath(RemapBgmId(id), path, sizeof(path)))
        return nullptr;
    auto* resource = System::NewResource<StreamsetDataResource>(path, m_device);
    if (resource == nullptr)
        return nullptr;
    System::ResourceLoader* loader = System::ResourceLoader::Get(kBgmLoader);
    // A header that can never be read would keep its channel waiting.
    if (loader == nullptr || !loader->Queue(resource)) {
        qmgl::CSafeResource::Release(resource);
        return nullptr;
    }
    return resource;
}

void BgmStreamControl::SetBgmVolume(float volume, uint32_t fadeMs)
{
    m_bgmVolume = volume;
    const float sent = m_muted ? 0.0f : volume;
    const uint32_t fade = fadeMs > 1 ? fadeMs : 1;
    for (BgmChannel& channel : m_channels)
        channel.GetPlayer()->SetFader(sent, fade);
}

void BgmStreamControl::WaitForPlayersToStop()
{
    m_lastStopPolls = 0;
    for (int32_t poll = 0; poll < kBgmStopAllPolls; ++poll) {
        ++m_lastStopPolls;
        bool running = false;
        for (BgmChannel& channel : m_channels)
            running = running || (channel.GetPlayer()->GetState() & kBgmStateRunning) != 0;
        if (!running)
            return;
        for (BgmChannel& channel : m_channels)
            channel.GetPlayer()->ApplyNow();
        std::this_thread::sleep_for(std::chrono::milliseconds(kBgmStopAllPollMs));
    }
}

void BgmStreamControl::StopAllAndWait()
{
    for (BgmChannel& channel : m_channels)
        channel.Stop(0);
    m_stopAllRunning = 1;
    const qmsl::StreamStopParams stop{};
    for (BgmChannel& channel : m_channels)
        channel.GetPlayer()->Stop(stop);
    WaitForPlayersToStop();
    m_stopAllRunning = 0;
}

void BgmStreamControl::StopStreamsAndWait(bool keepFlag)
{
    m_stopAllRunning = 1;
    const qmsl::StreamStopParams stop{};
    for (BgmChannel& channel : m_channels)
        channel.GetPlayer()->Stop(stop);
    WaitForPlayersToStop();
    if (!keepFlag)
        m_stopAllRunning = 0;
}

void BgmStreamControl::Shutdown()
{
    if (m_device == nullptr)
        return;
    m_startingChannel = nullptr;
    for (int32_t index = kBgmChannels - 1; index >= 0; --index) {
        BgmChannel& channel = m_channels[index];
        channel.Reset();
        channel.UsePlayer(nullptr);
        channel.LibraryPlayer().Replace(nullptr, nullptr);
        channel.ReleaseStreamData();
    }
    ReleaseLock(&m_useLock);
    ReleaseLock(&m_loadLock);
    qmgl::CSafeResource::Release(m_device);
    m_device = nullptr;
}

bool BgmStreamControl::StartChannel(BgmChannel* channel)
{
    if (channel == nullptr)
        return true;
    m_startingChannel = channel;
    const bool done = channel->StartPending();
    if (done)
        m_startingChannel = nullptr;
    return done;
}

void BgmStreamControl::SetVolumeScale(float scale, uint32_t fadeMs)
{
    if (scale == m_volumeScale)
        return;
    m_volumeScale = scale;
    for (BgmChannel& channel : m_channels) {
        const float trim = channel.GetRamp(kBgmRampTrimGain).current;
        // Frozen at its value: re-sent at once, or by the ramp's steps.
        channel.SetTrimGain(trim, fadeMs);
    }
}

void BgmStreamControl::SetAuxScale(float scale, uint32_t fadeMs)
{
    m_auxScale = scale;
    for (BgmChannel& channel : m_channels) {
        const float aux = channel.GetRamp(kBgmRampAux).current;
        channel.SetAuxValue(aux, fadeMs);
    }
}

int32_t BgmStreamControl::GetUseCount()
{
    HeldLock guard(m_useLock);
    return m_useCount;
}

void BgmStreamControl::IncrementUseCount()
{
    HeldLock guard(m_useLock);
    ++m_useCount;
}

void BgmStreamControl::DecrementUseCount()
{
    HeldLock guard(m_useLock);
    --m_useCount;
}

}  // namespace Sound
