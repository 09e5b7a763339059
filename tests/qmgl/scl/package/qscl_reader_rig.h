// A layout package reader over bytes a test built, with a counting heap and
// a default holder; BuildLayout runs Open, Build and Close as a layout
// system would.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "support/recording_allocator.h"

namespace scltest {

struct QsclReaderRig {
    QsclReaderRig() { holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap); }
    ~QsclReaderRig() { qmgl::scl::CAllocatorHolder::Drop(holder); }
    QsclReaderRig(const QsclReaderRig&) = delete;
    QsclReaderRig& operator=(const QsclReaderRig&) = delete;

    // True when Open accepts the package.
    bool Open(const std::vector<uint8_t>& bytes)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        qmgl::scl::CQSCLFileReader reader(&heap, &heap, device, holder);
        const bool opened = reader.Open(&stream, 0);
        reader.Close();
        return opened;
    }
    // The layout (one reference for the caller) or null.
    qmgl::scl::CLayout* BuildLayout(const std::vector<uint8_t>& bytes,
                                    const qmgl::scl::S_QSCL_BUILD_PARAMS& params = {})
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        qmgl::scl::CQSCLFileReader reader(&heap, &heap, device, holder);
        qmgl::scl::CLayout* layout = nullptr;
        if (reader.Open(&stream, 0))
            layout = reader.Build(params);
        reader.Close();
        return layout;
    }

    testsupport::RecordingAllocator heap;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
    qmgl::CGraphicsDevice* device = nullptr;  // handed to the reader (render-target panes need one)
};

}  // namespace scltest
