// The rig of the part kind tests: an engine context, a model loaded from
// the test's file, an empty set in place whose allocator records what the
// parts do, and a scripted attachment. Header-only.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "cloth_fake_parts.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace clothtest {

struct KindRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator modelAllocator;
    testsupport::RecordingAllocator allocator;
    alignas(16) unsigned char storage[sizeof(qmgl::CClothSet)];
    qmgl::CClothSet* set = nullptr;
    ScriptedAttachment attachment;
    qmgl::CG1MModel* model = nullptr;

    explicit KindRig(const std::vector<uint8_t>& file)
    {
        set = new (storage) qmgl::CClothSet();
        set->Construct();
        set->SetAllocator(&allocator);
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &modelAllocator, nullptr);
    }
    ~KindRig()
    {
        set->Release();
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    KindRig(const KindRig&) = delete;
    KindRig& operator=(const KindRig&) = delete;
};

}  // namespace clothtest
