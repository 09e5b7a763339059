// Message::MsgDataResource: one message file (".fmsg"). Its texts are read
// in place from the loaded image (Message::MsgFileView), so the image stays
// until the resource is destroyed; an image that did not arrive whole is
// freed at parse and offers no texts.
#pragma once
#include <cstdint>

#include "system/resource/file_backed_resource.h"

namespace Message {

class MsgDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using FileBackedResource<System::NonGraphicsResource>::FileBackedResource;
    void Parse() override { TakeImage(); }

    // The whole file once set up, else null (size 0).
    const uint8_t* GetLoadedImage() const { return IsReadable() ? image : nullptr; }
    uint64_t GetLoadedSize() const { return IsReadable() ? size : 0; }

private:
    bool IsReadable() const { return IsSetUp() && !IsCancelled() && IsLoaded() && image != nullptr; }
};

}  // namespace Message
