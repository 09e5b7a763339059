// VideoStreamDataResource: the movie description the manager hands to a
// player. Its set-up (render side, run by the resource setup queue) builds
// the game's one-entry "SV1G" header in memory and the movie stream over it
// with the file path; the movie file itself is opened by the player.
//
// Made in the file-handle arena like every resource of the setup queue; the
// movie stream comes from the owning arena given at creation.
#pragma once
#include <cstdint>

#include "system/resource/resource_bases.h"

namespace qmgl {
class CMovieStream;
}

// Bytes of a formatted movie path, with its terminator.
constexpr int32_t kMoviePathSize = 1025;

class VideoStreamDataResource final : public System::GraphicsResource {
public:
    // `path` is copied (at most kMoviePathSize - 1 bytes); `owner` is the
    // arena the movie stream is made in.
    VideoStreamDataResource(qmgl::IMemoryAllocator* owner, const char* path);
    ~VideoStreamDataResource() override;

    void Parse(System::GraphicsSetupContext* renderer) override;
    // The set-up itself; true when the stream was made.
    bool Setup();

    qmgl::CMovieStream* GetStream() const { return m_stream; }
    const char* GetPath() const { return m_path; }

private:
    char m_path[kMoviePathSize] = {};
    uint8_t m_header[32] = {};
    qmgl::CMovieStream* m_stream = nullptr;
};
