// Fuzzes the solver-object cloth part's set-up: the input is a model file,
// and every grid cloth entry (NUNO 3) and mesh cloth group (NUNO 5) the
// model reader accepts is handed to its creator, once plain and once
// double buffered. The reader checks only that each array is as long as
// its count says; the indices and values may lie. An accepted part is
// stepped through a few frames; nothing may read outside its arrays, and
// releasing the part and its set gives every block back. The seeds are
// the G1M writer's grid entries and mesh groups, and three inputs found by
// fuzzing (nan_chain_ranges_*): mesh groups whose parameter blocks hold NaN
// chain ranges, which the set-up must refuse rather than turn into indices.
#include <cstdint>
#include <cstring>
#include <new>

#include "fuzz_engine_allocator.h"
#include "fuzz_gpu_rig.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"

using fuzzsupport::Check;

namespace {

class StillAttachment final : public qmgl::IModelAttachment {
public:
    void GetMatrix(int32_t, Math::Matrix44* out) const override { *out = Math::IdentityMatrix(); }
    void GetInverseMatrix(int32_t, Math::Matrix44* out) const override { *out = Math::IdentityMatrix(); }
    void MultiplyMatrix(int32_t, Math::Matrix44* out, const Math::Matrix44& in) const override { *out = in; }
    void GetTransform(int32_t, Math::Matrix44* out) const override { *out = Math::IdentityMatrix(); }
    const Math::Matrix44* GetMatrixPointer(int32_t) const override { return nullptr; }
};

void Step(qmgl::CClothPart* made)
{
    auto* part = static_cast<qmgl::CClothNuno3Part*>(made);
    qmgl::ClothSolverParameters p = part->GetParameters();
    p.gravityScale = 1.0f;
    p.ConstraintIter = 2;
    part->ApplyParameters(p);
    Math::Matrix44 joints[4];
    for (Math::Matrix44& m : joints)
        m = Math::IdentityMatrix();
    for (int frame = 0; frame < 3; ++frame)
        part->FrameUpdate(1.0f / 60.0f, nullptr, joints, 4, nullptr, 0);
    for (uint32_t v = 0; v < part->GetVariantCount(); ++v) {
        if (part->GetVariant(v) != nullptr)
            part->GetVariant(v)->FrameUpdate(1.0f / 60.0f, nullptr, joints, 4, nullptr, 0);
    }
    part->ReleaseReference();
}

void Build(qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* model, bool doubleBuffering)
{
    StillAttachment attachment;
    alignas(16) unsigned char storage[sizeof(qmgl::CClothSet)];
    auto* set = new (storage) qmgl::CClothSet();
    set->Construct();
    set->SetAllocator(allocator);
    const struct {
        uint32_t kind;
        uint32_t bytes;
        qmgl::ClothPartCreator create;
    } kinds[2] = {{3, qmgl::kClothKind3RecordBytes, &qmgl::CClothNuno3Part::CreateFromNuno3},
                  {5, qmgl::kClothKind5GroupBytes, &qmgl::CClothNuno3Part::CreateFromNuno5}};
    for (const auto& kind : kinds) {
        const uint8_t* table = model->GetCloth(kind.kind);
        if (table == nullptr)
            continue;
        uint32_t count = 0;
        std::memcpy(&count, table, 4);
        for (uint32_t i = 0; i < count; ++i) {
            qmgl::CClothPart* part = kind.create(set, table + 8 + uint64_t{i} * kind.bytes, model, &attachment,
                                                 nullptr, 1, doubleBuffering);
            if (part != nullptr)
                Step(part);
        }
    }
    set->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A model with vertex layouts needs a device to load into.
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    Check(rig.device != nullptr);
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const int32_t before = allocator->GetAllocationCount();
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, rig.device, allocator, nullptr);
    if (model != nullptr) {
        Build(allocator, model, false);
        Build(allocator, model, true);
        model->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    Check(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
