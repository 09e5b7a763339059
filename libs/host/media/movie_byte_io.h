// host::media::MovieByteIo: the library's input over a ByteStream, so that
// the decoders read a movie through the stream the caller gave (a file of
// the engine's file system or bytes in memory) and never open paths
// themselves. It remembers whether the stream itself failed a read, which
// the reader reports as a read error rather than the end of the movie.
//
// Thread rules: used only by the reader that owns it.
#pragma once
#include <cstdint>

struct AVIOContext;

namespace host::media {

class ByteStream;

class MovieByteIo {
public:
    MovieByteIo() = default;
    ~MovieByteIo();
    MovieByteIo(const MovieByteIo&) = delete;
    MovieByteIo& operator=(const MovieByteIo&) = delete;

    // False when the stream is not readable or nothing could be allocated.
    bool Open(ByteStream* stream);
    AVIOContext* Context() const { return m_context; }
    bool ReadFailed() const { return m_readFailed; }
    // After a seek the stream is tried again.
    void ClearReadFailure() { m_readFailed = false; }

private:
    static int ReadPacket(void* opaque, uint8_t* buffer, int size);
    static int64_t Seek(void* opaque, int64_t offset, int whence);

    ByteStream* m_stream = nullptr;
    AVIOContext* m_context = nullptr;
    bool m_readFailed = false;
};

}  // namespace host::media
