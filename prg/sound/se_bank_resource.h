// Sound::SeBankResource: a sound-effect bank (".sed") read by a resource
// loader and set up on the update thread. This build carries the file-load
// part that load sets need; the image stays with the resource for the
// sound layer.
#pragma once
#include "system/file_backed_resource.h"

namespace Sound {

class SeBankResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using System::FileBackedResource<System::NonGraphicsResource>::FileBackedResource;

    void Parse() override { TakeImage(); }
};

}  // namespace Sound
