// Animation::ScriptResource: a character's animation script (".anmscr")
// read by a resource loader and set up on the update thread. This build
// carries the file-load part that load sets need; the image stays with the
// resource for the script layer.
#pragma once
#include "system/file_backed_resource.h"

namespace Animation {

class ScriptResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using System::FileBackedResource<System::NonGraphicsResource>::FileBackedResource;

    void Parse() override { TakeImage(); }
};

}  // namespace Animation
