#include "qmsl/stream/vorbis_source.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/qovs_format.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_bytes.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kOk;
using host::audio::Result;

namespace {

// Holes (lost pages) that one producer step decodes past before it gives up.
constexpr int kMaxHoles = 8;

// The mask of the Ogg Vorbis channel order for 3 to 8 channels; 0 for the rest.
uint32_t DefaultChannelMask(uint32_t channels)
{
    switch (channels) {
    case 3: return 0x7;
    case 4: return 0x603;
    case 5: return 0x607;
    case 6: return 0x60F;
    case 7: return 0x70F;
    case 8: return 0x63F;
    default: return 0;
    }
}

}  // namespace

struct CQmslVorbisSource::Decoder {
    OggVorbis_File file;
};

bool IsVorbisStream(const uint8_t* bytes, uint32_t count)
{
    return bytes != nullptr && count >= 4 && (IsId(bytes, "QOVS") || IsId(bytes, "OggS"));
}

CQmslVorbisSource::CQmslVorbisSource(uint8_t* lentBuffer, uint32_t lentSize)
    : CQmslStreamSource(lentBuffer, lentSize)
{
}

CQmslVorbisSource::~CQmslVorbisSource()
{
    Close();
}

void CQmslVorbisSource::ClearDecoder()
{
    if (m_decoder != nullptr) {
        ov_clear(&m_decoder->file);
        delete m_decoder;
        m_decoder = nullptr;
    }
}

Result CQmslVorbisSource::Close()
{
    StopDecodeThread();
    ForgetRing();
    ClearDecoder();
    DropFile();
    m_duration = 0.0f;
    return kOk;
}

uint32_t CQmslVorbisSource::GetLoopLength() const
{
    return Looping() ? GetBlockAlign() * (m_totalFrames - m_loopStart) : 0;
}

size_t CQmslVorbisSource::ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    auto* self = static_cast<CQmslVorbisSource*>(source);
    if (self->m_file == nullptr || !self->m_file->IsOpen()) {
        errno = EBADF;
        return 0;
    }
    if (self->m_readPosition >= self->m_dataSize) {
        errno = 0;
        return 0;
    }
    const uint64_t asked = static_cast<uint64_t>(size) * count;
    const uint32_t n = static_cast<uint32_t>(
        std::min<uint64_t>(asked, self->m_dataSize - self->m_readPosition));
    if (self->m_file->Read(buffer, n, self->m_dataStart + self->m_readPosition, nullptr) !=
        kStrFileOk) {
        errno = EINVAL;
        return 0;
    }
    if (self->m_wrapped)
        QovsScramble(static_cast<uint8_t*>(buffer), self->m_readPosition, n);
    self->m_readPosition += n;
    errno = 0;
    return n;
}

int CQmslVorbisSource::SeekCallback(void* source, int64_t offset, int whence)
{
    auto* self = static_cast<CQmslVorbisSource*>(source);
    if (self->m_file == nullptr || !self->m_file->IsOpen()) {
        errno = EBADF;
        return -1;
    }
    int64_t target = 0;
    if (whence == SEEK_SET) {
        target = offset;
    } else if (whence == SEEK_CUR) {
        target = static_cast<int64_t>(self->m_readPosition) + offset;
    } else if (whence == SEEK_END && offset <= 0) {
        target = static_cast<int64_t>(self->m_dataSize) + offset;
    } else {
        errno = EINVAL;
        return -1;
    }
    if (target < 0 || target > static_cast<int64_t>(self->m_dataSize)) {
        errno = EINVAL;
        return -1;
    }
    self->m_readPosition = static_cast<uint32_t>(target);
    errno = 0;
    return 0;
}

int CQmslVorbisSource::CloseCallback(void*)
{
    errno = 0;
    return 0;  // the file belongs to the source
}

long CQmslVorbisSource::TellCallback(void* source)
{
    errno = 0;
    return static_cast<long>(static_cast<CQmslVorbisSource*>(source)->m_readPosition);
}

Result CQmslVorbisSource::Open(CQmslStrFile* file, uint64_t offset)
{
    Close();
    if (file == nullptr || !file->IsOpen())
        return kErrorFail;
    HoldFile(file);
    uint8_t header[kQovsHeaderBytes] = {};
    const uint64_t fileSize = file->GetSize();
    if (offset > fileSize)
        return kErrorFail;
    const uint32_t have = static_cast<uint32_t>(std::min<uint64_t>(kQovsHeaderBytes, fileSize - offset));
    // A plain Ogg file may be shorter than the header; only the magic must be there.
    if (have < 4 || file->Read(header, have, offset, nullptr) != kStrFileOk)
        return kErrorFail;
    uint32_t flags = 0;
    if (IsId(header, "QOVS")) {
        if (have < kQovsHeaderBytes)
            return kErrorFail;
        m_wrapped = true;
        flags = ReadLe32(header + 16);
        m_noLoop = (flags & kQovsNoLoop) != 0;
        m_dataSize = ReadLe32(header + 4);
        m_dataStart = offset + kQovsHeaderBytes;
        // The payload must lie inside the file.
        if (m_dataStart + m_dataSize > fileSize)
            return kErrorUnexpected;
    } else {
        m_wrapped = false;
        m_noLoop = true;
        if (!IsId(header, "OggS"))
            return kErrorUnsupportedType;
        m_dataStart = offset;
        if (fileSize - offset > 0xFFFFFFFFu)
            return kErrorUnexpected;
        m_dataSize = static_cast<uint32_t>(fileSize - offset);
    }
    m_readPosition = 0;
    m_decoder = new Decoder;
    const ov_callbacks callbacks = {&ReadCallback, &SeekCallback, &CloseCallback, &TellCallback};
    if (ov_open_callbacks(this, &m_decoder->file, nullptr, 0, callbacks) < 0) {
        delete m_decoder;  // ov_open_callbacks clears its state on failure
        m_decoder = nullptr;
        return kErrorFail;
    }
    const Result result = [&]() -> Result {
        const vorbis_info* info = ov_info(&m_decoder->file, -1);
        if (info == nullptr || info->channels < 1)
            return kErrorFail;
        m_layers = 1;
        uint32_t headerMask = 0;
        if (m_wrapped) {
            m_fileLoopStart = ReadLe32(header + 8);
            headerMask = ReadLe32(header + 12);
            m_defaultOrder = (flags & kQovsDefaultOrder) != 0;
            if (flags & kQovsLayersValid)
                m_layers = header[20] != 0 ? header[20] : 2;
        } else {
            m_fileLoopStart = 0;
            const vorbis_comment* comments = ov_comment(&m_decoder->file, -1);
            for (int i = 0; comments != nullptr && i < comments->comments; ++i) {
                unsigned value = 0;
                if (comments->user_comments[i] != nullptr &&
                    std::sscanf(comments->user_comments[i], "LOOP=%u", &value) == 1) {
                    m_fileLoopStart = value;
                    m_noLoop = false;
                    break;
                }
            }
            m_defaultOrder = true;
        }
        const uint32_t channels = static_cast<uint32_t>(info->channels);
        host::audio::WaveFormat format;
        format.channels = static_cast<uint16_t>(channels);
        format.sampleRate = static_cast<uint32_t>(info->rate);
        format.bitsPerSample = 16;
        format.blockAlign = static_cast<uint16_t>(2 * channels);
        format.averageBytesPerSecond = format.sampleRate * format.blockAlign;
        if (channels <= 2) {
            format.formatTag = host::audio::kFormatPcm;
        } else {
            format.formatTag = host::audio::kFormatExtensible;
            format.extraSize = 22;
            format.validBitsPerSample = 16;
            std::memcpy(format.subFormat, kSubTypePcm, sizeof(format.subFormat));
            format.channelMask = m_wrapped && headerMask != 0 ? headerMask
                                                              : DefaultChannelMask(channels);
            if (format.channelMask == 0 && m_layers == 1)
                return kErrorFail;
        }
        m_format = format;
        const ogg_int64_t total = ov_pcm_total(&m_decoder->file, -1);
        if (total < 0 || total > 0xFFFFFFFF)
            return kErrorFail;
        m_totalFrames = static_cast<uint32_t>(total);
        if (m_format.sampleRate == 0)
            return kErrorFail;
        // A loop start at or past the end would give a loop of no frames (or
        // a negative one): such a stream does not loop.
        if (m_fileLoopStart >= m_totalFrames) {
            m_fileLoopStart = 0;
            m_noLoop = true;
        }
        m_loopStart = m_fileLoopStart;
        m_duration = static_cast<float>(m_totalFrames) / static_cast<float>(m_format.sampleRate);
        return kOk;
    }();
    if (result != kOk)
        ClearDecoder();
    return result;
}

int64_t CQmslVorbisSource::SeekDecoder(uint32_t frame)
{
    if (m_decoder == nullptr || m_file == nullptr || !m_file->IsOpen())
        return -1;
    ogg_int64_t at = ov_pcm_tell(&m_decoder->file);
    if (at < 0)
        return -1;
    if (at != frame) {
        if (ov_pcm_seek(&m_decoder->file, frame) < 0)
            return -1;
        at = ov_pcm_tell(&m_decoder->file);
    }
    return at;
}

Result CQmslVorbisSource::Start(uint32_t startFrame, uint32_t loopStart)
{
    if (m_file == nullptr || m_decoder == nullptr)
        return kErrorFail;
    m_requestedStart = startFrame;
    m_loopStart = loopStart >= m_totalFrames ? m_fileLoopStart : loopStart;
    const int64_t reached = SeekDecoder(startFrame);
    if (reached < 0)
        return kErrorFail;
    m_startFrame = m_position = static_cast<uint32_t>(reached);
    ForgetRing();
    if (m_file->IsMemory())
        return kOk;
    if (m_lent == nullptr || m_lentSize == 0)
        return kErrorFail;
    const uint32_t blockAlign = GetBlockAlign();
    uint32_t ringSize = m_lentSize - m_lentSize % blockAlign;
    const uint64_t rest = uint64_t{blockAlign} * (m_totalFrames - std::min(m_totalFrames, m_position));
    const bool whole = !Looping() && ringSize >= rest;
    if (whole)
        ringSize = static_cast<uint32_t>(rest);
    if (ringSize == 0)
        return kErrorFail;
    return BeginRing(m_lent, ringSize, whole);
}

int64_t CQmslVorbisSource::Produce(uint8_t* destination, uint32_t bytes)
{
    if (m_decoder == nullptr || m_file == nullptr || !m_file->IsOpen())
        return -1;
    for (int hole = 0; hole < kMaxHoles; ++hole) {
        int section = 0;
        const long got = ov_read(&m_decoder->file, reinterpret_cast<char*>(destination),
                                 static_cast<int>(std::min<uint32_t>(bytes, 0x7FFFFFFF)), 0, 2, 1,
                                 &section);
        if (got >= 0)
            return got;
        if (got != OV_HOLE)
            return -1;  // a failed read or a broken stream: nothing more comes
    }
    return -1;
}

bool CQmslVorbisSource::RestartProducer()
{
    return SeekDecoder(m_loopStart) >= 0;
}

bool CQmslVorbisSource::ReadDirect(uint8_t* destination, uint32_t bytes)
{
    uint32_t done = 0;
    while (done < bytes) {
        const int64_t got = Produce(destination + done, bytes - done);
        // The decoder ending early would leave bytes that are not audio.
        if (got <= 0)
            return false;
        done += static_cast<uint32_t>(got);
    }
    return true;
}

Result CQmslVorbisSource::SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                     uint32_t destinationBytes, StreamBufferRecord* record,
                                     int32_t* loopsLeft)
{
    if (m_file == nullptr || m_decoder == nullptr || destination == nullptr)
        return kErrorFail;
    const uint32_t frames = destinationBytes / GetBlockAlign();
    if (static_cast<float>(frames) / static_cast<float>(m_format.sampleRate) < 0.01f)
        return kErrorFail;  // below a hundredth of a second
    PcmCursor cursor;
    cursor.loopStart = m_loopStart;
    cursor.loopFrames = Looping() ? m_totalFrames - m_loopStart : 0;
    cursor.totalFrames = m_totalFrames;
    cursor.position = &m_position;
    return SubmitPcm(voice, destination, frames, record, loopsLeft, cursor);
}

}  // namespace qmsl
