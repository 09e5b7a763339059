#include "sound/bgm/bgm_stream_player.h"

#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/engine/engine_types.h"
#include "qmsl/stream/stream_player.h"

namespace Sound {
namespace {

// What every call answers without a player: the engine is not there.
constexpr int32_t kNoPlayer = -1;

}  // namespace

void LibraryBgmStreamPlayer::Replace(qmgl::CSoundStreamPlayerResource* resource,
                                     qmsl::CQmslEngine* engine)
{
    if (m_resource != nullptr)
        m_resource->ReleaseReference();
    m_resource = resource;
    m_engine = resource != nullptr ? engine : nullptr;
}

int32_t LibraryBgmStreamPlayer::PlayCompact(qmsl::CQmslStrFile* file, uint32_t offset,
                                            const qmsl::StreamPlayParamsCompact& params)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->PlayCompact(file, offset, params) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::Stop(const qmsl::StreamStopParams& params)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->Stop(params) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::Pause(uint32_t fadeMs)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->Pause(fadeMs) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::Resume(uint32_t fadeMs)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->Resume(fadeMs) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::SetVolume(float level, uint32_t fadeMs)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->SetVolume(level, fadeMs) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::SetFader(float level, uint32_t fadeMs)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->SetFader(level, fadeMs) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::SetPitch(float octaves, uint32_t fadeMs)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->SetPitch(octaves, fadeMs) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::SetPartVolume(uint32_t part, float level, uint32_t fadeMs)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->SetPartVolume(part, level, fadeMs) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::SetOutputMatrix(uint32_t sources, uint32_t outputs,
                                                const float* values)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->SetOutputMatrix(sources, outputs, values) : kNoPlayer;
}

int32_t LibraryBgmStreamPlayer::GetStatus(qmsl::StreamCoreStatus* out)
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->GetStatus(out, nullptr) : kNoPlayer;
}

uint32_t LibraryBgmStreamPlayer::GetState()
{
    qmsl::CQmslStreamPlayer* player = Player();
    return player != nullptr ? player->GetState() : 0;
}

void LibraryBgmStreamPlayer::ApplyNow()
{
    if (m_engine != nullptr && Player() != nullptr)
        m_engine->Update(0);
}

qmsl::CQmslStreamPlayer* LibraryBgmStreamPlayer::Player() const
{
    return m_resource != nullptr ? m_resource->Player() : nullptr;
}

}  // namespace Sound
