// Sound::SoundLayoutResource: a zone's sound layout ("_ssu.bin"); its layout
// is read by the sound code that comes later (the reference stays null).
#pragma once
#include "system/pending_data_resource.h"

namespace Sound {

class SoundLayoutResource final : public System::PendingDataResource {
public:
    using PendingDataResource::PendingDataResource;
};

}  // namespace Sound
