// Message::MsgDataResource: one message file (".fmsg"). Its texts are read
// in place from the loaded image through a Message::MsgFileView made at
// parse, so the image stays until the resource is destroyed; an image that
// did not arrive whole is freed at parse and offers no texts.
#pragma once
#include <cstdint>

#include "layout/message/msg_file_view.h"
#include "system/resource/file/file_backed_resource.h"

namespace Message {

class MsgDataResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using FileBackedResource<System::NonGraphicsResource>::FileBackedResource;
    void Parse() override
    {
        if (TakeImage())
            m_view = MsgFileView(image, size);
    }

    // The lookups of the whole file once set up; no view before, or when
    // the file did not arrive whole.
    const MsgFileView& GetView() const { return IsReadable() ? m_view : kNoView; }

private:
    bool IsReadable() const { return IsSetUp() && !IsCancelled() && IsLoaded() && image != nullptr; }

    static inline const MsgFileView kNoView{};
    MsgFileView m_view;
};

}  // namespace Message
