// Sound::SoundLayoutResource: a zone's sound layout file ("_ssu.bin"). The
// file is read whole; Parse builds the layout data from it with the
// resource's allocator (null when the bytes are not a valid layout) and
// lets the image go.
//
// Thread rules: made by the zone load set, parsed on the update side, read
// by the layout manager on the update thread.
#pragma once
#include "system/resource/pending_data_resource.h"

namespace qmgl {
class CSoundLayoutData;
}

namespace Sound {

class SoundLayoutResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
    ~SoundLayoutResource() override;

    void Parse() override;
    // Builds the layout data from `bytes` (what Parse does with the image).
    bool ParseImage(const uint8_t* bytes, uint64_t byteCount);

    // The layout, or null until parsed or when the file was no layout.
    qmgl::CSoundLayoutData* GetLayoutData() const { return m_layoutData; }

private:
    qmgl::CSoundLayoutData* m_layoutData = nullptr;
};

}  // namespace Sound
