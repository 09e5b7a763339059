#include "movie/video_stream_data_resource.h"

#include <cstring>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/movie/movie_stream.h"

namespace {

void PutLe32(uint8_t* p, uint32_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// The reserved word of the game's own movie header.
constexpr uint32_t kGameHeaderReserved = 10;

}  // namespace

VideoStreamDataResource::VideoStreamDataResource(qmgl::IMemoryAllocator* owner, const char* path)
    : System::GraphicsResource(owner)
{
    if (path != nullptr) {
        const size_t length = strnlen(path, sizeof(m_path) - 1);
        std::memcpy(m_path, path, length);
        m_path[length] = '\0';
    }
}

VideoStreamDataResource::~VideoStreamDataResource()
{
    if (m_stream != nullptr)
        m_stream->ReleaseReference();
}

void VideoStreamDataResource::Parse(System::GraphicsSetupContext* /*renderer*/)
{
    Setup();
}

bool VideoStreamDataResource::Setup()
{
    if (m_stream != nullptr)
        return true;
    // One entry {0, 0}: the whole file named by the path.
    PutLe32(m_header, qmgl::kMovieStreamMagic);
    PutLe32(m_header + 4, qmgl::kMovieStreamVersion);
    PutLe32(m_header + 8, sizeof(m_header));
    PutLe32(m_header + 12, qmgl::kMovieStreamHeaderSize);
    PutLe32(m_header + 16, kGameHeaderReserved);
    PutLe32(m_header + 20, 1);
    PutLe32(m_header + 24, 0);
    PutLe32(m_header + 28, 0);
    qmgl::CByteArrayInputStream input;
    input.Open(m_header, 0, sizeof(m_header));
    m_stream = qmgl::CMovieStream::CreateWithPath(&input, m_path, m_allocator);
    return m_stream != nullptr;
}
