// The rig of the cloth part benchmarks: an engine context, a model read
// from a generated file, an empty cloth set whose allocator counts, and a
// still attachment. Header-only.
#pragma once
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "../../core/bench_context.h"
#include "../script/counting_allocator.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"

namespace clothbench {

class StillAttachment final : public qmgl::IModelAttachment {
public:
    void GetMatrix(int32_t, Math::Matrix44* out) const override { *out = Math::IdentityMatrix(); }
    void GetInverseMatrix(int32_t, Math::Matrix44* out) const override { *out = Math::IdentityMatrix(); }
    void MultiplyMatrix(int32_t, Math::Matrix44* out, const Math::Matrix44& in) const override { *out = in; }
    void GetTransform(int32_t, Math::Matrix44* out) const override { *out = Math::IdentityMatrix(); }
    const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }
};

struct Rig {
    // The engine context the model reader and the scratch buffer expect, for
    // this rig only: one left behind would be every later benchmark's.
    bench::ScopedContext context{1u << 20};
    benchsupport::CountingAllocator modelAllocator;
    benchsupport::CountingAllocator allocator;
    alignas(16) unsigned char storage[sizeof(qmgl::CClothSet)];
    qmgl::CClothSet* set = nullptr;
    StillAttachment attachment;
    qmgl::CG1MModel* model = nullptr;
    std::vector<uint8_t> file;

    explicit Rig(std::vector<uint8_t> bytes) : file(std::move(bytes))
    {
        set = new (storage) qmgl::CClothSet();
        set->Construct();
        set->SetAllocator(&allocator);
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &modelAllocator, nullptr);
    }
    ~Rig()
    {
        set->Release();
        if (model != nullptr)
            model->ReleaseReference();
    }
};

}  // namespace clothbench
