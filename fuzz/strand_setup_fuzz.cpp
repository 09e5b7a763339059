// Fuzzes the strand part's set-up: the input is a model file, and every
// strand section (NUNO 4 entry) the model reader accepts is handed to a
// strand part twice, as written and in rod mode with bending and torsion.
// The reader checks only that each array is as long as its count says;
// the values may lie. An accepted part is stepped through its passes;
// nothing may read outside its arrays, and releasing the part gives every
// block back. The seeds are the G1M writer's strand sections.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_engine_allocator.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"

using fuzzsupport::Check;

namespace {

// Two groups of the model: a sphere, and a box and a capsule.
struct ShapeTable {
    std::vector<uint8_t> shapes = std::vector<uint8_t>(3 * 112, 0);
    qmgl::StrandCollisionGroup groups[2];
    ShapeTable()
    {
        const uint32_t kinds[3] = {qmgl::StrandShapeKind::kSphere, qmgl::StrandShapeKind::kBox,
                                   qmgl::StrandShapeKind::kCapsule};
        for (uint32_t i = 0; i < 3; ++i) {
            const float sizes[3] = {1.0f, 0.5f, 0.75f};
            std::memcpy(shapes.data() + 112 * i, &kinds[i], 4);
            std::memcpy(shapes.data() + 112 * i + 16, sizes, sizeof(sizes));
        }
        groups[0] = {1, 1, shapes.data()};
        groups[1] = {1, 2, shapes.data() + 112};
    }
};

void SetUpAndStep(qmgl::IMemoryAllocator* allocator, const uint8_t* section, const ShapeTable& table, bool rodMode)
{
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CStrandPart* part = qmgl::CStrandPart::Create(allocator);
    // The model's block size comes from its file and may fill the arena: a
    // part that finds no room is not made, which is no fault of the set-up.
    if (part == nullptr)
        return;
    qmgl::StrandParameters rod;
    rod.rodMode = 1;
    rod.UseBending = 1;
    rod.UseTorsion = 1;
    if (part->Setup(section, table.groups, 2, nullptr, rodMode ? &rod : nullptr)) {
        Check(part->GetNodeCount() >= 2);
        for (int step = 0; step < 3; ++step) {
            part->DriveRoots(part->GetPartMatrix(), 1.0f / 60.0f);
            part->SolveConstraints();
            part->SolveTipTwist();
            part->UpdateFrames();
            part->UpdateGrid(1.0f / 60.0f);
        }
        Math::Matrix44 joints[8];
        part->WriteJointsToMatrices(joints, 8);
    }
    part->ReleaseReference();
    Check(allocator->GetAllocationCount() == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = fuzzsupport::EngineAllocator();
    Check(allocator != nullptr);
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CG1MModel* model = qmgl::LoadG1MModel(&stream, nullptr, allocator, nullptr);
    if (model != nullptr) {
        static const ShapeTable table;
        const uint8_t* sections = model->GetCloth(4);
        if (sections != nullptr) {
            uint32_t count = 0;
            std::memcpy(&count, sections, 4);
            for (uint32_t i = 0; i < count; ++i) {
                const uint8_t* section = sections + 8 + uint64_t{i} * qmgl::kStrandSectionBytes;
                SetUpAndStep(allocator, section, table, false);
                SetUpAndStep(allocator, section, table, true);
            }
        }
        model->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    return 0;
}
