#include "sound/sound_layout_resource.h"

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_layout_data.h"

namespace Sound {

SoundLayoutResource::~SoundLayoutResource()
{
    if (m_layoutData != nullptr)
        m_layoutData->ReleaseReference();
}

void SoundLayoutResource::Parse()
{
    if (image != nullptr && TakeImage())
        ParseImage(image, size);
    FreeImage();
}

bool SoundLayoutResource::ParseImage(const uint8_t* bytes, uint64_t byteCount)
{
    if (m_layoutData != nullptr) {
        m_layoutData->ReleaseReference();
        m_layoutData = nullptr;
    }
    qmgl::CByteArrayInputStream stream;
    if (bytes == nullptr || !stream.Open(bytes, 0, byteCount))
        return false;
    m_layoutData = qmgl::CSoundLayoutData::Load(&stream, GetAllocator());
    return m_layoutData != nullptr;
}

}  // namespace Sound
