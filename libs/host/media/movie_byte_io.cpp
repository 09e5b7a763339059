#include "host/media/movie_byte_io.h"

#include <cstdio>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include "host/media/byte_stream.h"

namespace host::media {

namespace {

// Bytes the library asks of the stream at a time.
constexpr int kMovieIoBlock = 32 * 1024;

}  // namespace

MovieByteIo::~MovieByteIo()
{
    if (m_context != nullptr) {
        av_freep(&m_context->buffer);
        avio_context_free(&m_context);
    }
}

bool MovieByteIo::Open(ByteStream* stream)
{
    uint32_t capabilities = 0;
    if (stream == nullptr || !Succeeded(stream->GetCapabilities(&capabilities)) ||
        (capabilities & kByteStreamReadable) == 0)
        return false;
    m_stream = stream;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kMovieIoBlock));
    if (buffer == nullptr)
        return false;
    const bool seekable = (capabilities & kByteStreamSeekable) != 0;
    m_context = avio_alloc_context(buffer, kMovieIoBlock, 0, this, &MovieByteIo::ReadPacket, nullptr,
                                   seekable ? &MovieByteIo::Seek : nullptr);
    if (m_context == nullptr) {
        av_free(buffer);
        return false;
    }
    return true;
}

int MovieByteIo::ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    auto* io = static_cast<MovieByteIo*>(opaque);
    uint32_t got = 0;
    if (size <= 0)
        return 0;
    if (!Succeeded(io->m_stream->Read(buffer, static_cast<uint32_t>(size), &got))) {
        io->m_readFailed = true;
        return AVERROR(EIO);
    }
    // A stream that claims more than was asked for is not trusted.
    if (got > static_cast<uint32_t>(size)) {
        io->m_readFailed = true;
        return AVERROR(EIO);
    }
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
}

int64_t MovieByteIo::Seek(void* opaque, int64_t offset, int whence)
{
    auto* io = static_cast<MovieByteIo*>(opaque);
    uint64_t length = 0;
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return Succeeded(io->m_stream->GetLength(&length)) && length <= INT64_MAX ? int64_t(length) : -1;
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        uint64_t position = 0;
        if (!Succeeded(io->m_stream->GetCurrentPosition(&position)) || position > INT64_MAX)
            return AVERROR(EIO);
        base = int64_t(position);
    } else if (whence == SEEK_END) {
        if (!Succeeded(io->m_stream->GetLength(&length)) || length > INT64_MAX)
            return AVERROR(EIO);
        base = int64_t(length);
    } else if (whence != SEEK_SET) {
        return AVERROR(EINVAL);
    }
    // The sum is checked before it is made, so that no offset wraps it.
    if ((offset < 0 && offset < -base) || (offset > 0 && base > INT64_MAX - offset))
        return AVERROR(EINVAL);
    const int64_t target = base + offset;
    if (!Succeeded(io->m_stream->SetCurrentPosition(static_cast<uint64_t>(target))))
        return AVERROR(EIO);
    return target;
}

}  // namespace host::media
