// Sound::BgmStreamPlayer: the library stream-player calls a BGM channel
// makes, behind one narrow interface. The game's form
// (Sound::LibraryBgmStreamPlayer) forwards to the CQmslStreamPlayer of a
// stream-player resource of the sound device and applies pending commands
// through the library engine's update; tests put a scripted player in its
// place, whose state bits and status record they set.
//
// Thread rules: update thread, as the channel that owns it.
#pragma once
#include <cstdint>

namespace qmgl {
class CSoundStreamPlayerResource;
}
namespace qmsl {
class CQmslEngine;
class CQmslStreamPlayer;
class CQmslStrFile;
struct StreamCoreStatus;
struct StreamPlayParamsCompact;
struct StreamStopParams;
}  // namespace qmsl

namespace Sound {

// Player state bits the channels test.
constexpr uint32_t kBgmStatePlaying = 1u << 0;
constexpr uint32_t kBgmStateRunning = 0x3;  // playing or starting
constexpr uint32_t kBgmStateBusy = 0xB;     // playing, starting or paused

class BgmStreamPlayer {
public:
    virtual ~BgmStreamPlayer() = default;
    virtual int32_t PlayCompact(qmsl::CQmslStrFile* file, uint32_t offset,
                                const qmsl::StreamPlayParamsCompact& params) = 0;
    virtual int32_t Stop(const qmsl::StreamStopParams& params) = 0;
    virtual int32_t Pause(uint32_t fadeMs) = 0;
    virtual int32_t Resume(uint32_t fadeMs) = 0;
    virtual int32_t SetVolume(float level, uint32_t fadeMs) = 0;
    virtual int32_t SetFader(float level, uint32_t fadeMs) = 0;
    virtual int32_t SetPitch(float octaves, uint32_t fadeMs) = 0;
    virtual int32_t SetPartVolume(uint32_t part, float level, uint32_t fadeMs) = 0;
    virtual int32_t SetOutputMatrix(uint32_t sources, uint32_t outputs, const float* values) = 0;
    virtual uint32_t GetState() = 0;
    virtual int32_t GetStatus(qmsl::StreamCoreStatus* out) = 0;
    // Has the library engine apply pending commands at once.
    virtual void ApplyNow() = 0;
};

class LibraryBgmStreamPlayer final : public BgmStreamPlayer {
public:
    LibraryBgmStreamPlayer() = default;
    ~LibraryBgmStreamPlayer() override { Replace(nullptr, nullptr); }
    LibraryBgmStreamPlayer(const LibraryBgmStreamPlayer&) = delete;
    LibraryBgmStreamPlayer& operator=(const LibraryBgmStreamPlayer&) = delete;

    // Takes over one reference to `resource` (may be null) and releases
    // the one held; `engine` applies its pending commands.
    void Replace(qmgl::CSoundStreamPlayerResource* resource, qmsl::CQmslEngine* engine);
    qmgl::CSoundStreamPlayerResource* Resource() const { return m_resource; }

    int32_t PlayCompact(qmsl::CQmslStrFile* file, uint32_t offset,
                        const qmsl::StreamPlayParamsCompact& params) override;
    int32_t Stop(const qmsl::StreamStopParams& params) override;
    int32_t Pause(uint32_t fadeMs) override;
    int32_t Resume(uint32_t fadeMs) override;
    int32_t SetVolume(float level, uint32_t fadeMs) override;
    int32_t SetFader(float level, uint32_t fadeMs) override;
    int32_t SetPitch(float octaves, uint32_t fadeMs) override;
    int32_t SetPartVolume(uint32_t part, float level, uint32_t fadeMs) override;
    int32_t SetOutputMatrix(uint32_t sources, uint32_t outputs, const float* values) override;
    uint32_t GetState() override;
    int32_t GetStatus(qmsl::StreamCoreStatus* out) override;
    void ApplyNow() override;

private:
    qmsl::CQmslStreamPlayer* Player() const;

    qmgl::CSoundStreamPlayerResource* m_resource = nullptr;
    qmsl::CQmslEngine* m_engine = nullptr;
};

}  // namespace Sound
