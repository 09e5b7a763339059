// Strand parts inside a cloth set made by the default creators: they hang
// from the model link's joint matrices, the set's step simulates them and
// writes their joint-bound nodes back, and the set's dump reports a lost
// write.
#include <gtest/gtest.h>

#include <vector>

#include "qmgl/cloth/debug/cloth_debug_text_writer.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/file/stream/output_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "strand_section.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Matrix44;
using qmgl::CClothSet;
using qmgl::CStrandPart;

constexpr float kStrandSetStep = 1.0f / 60.0f;

class FullStream final : public qmgl::COutputStream {
public:
    bool WriteByte(uint8_t) override { return false; }
};

struct StrandSetRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator modelAllocator;
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = nullptr;
    Matrix44 joints[4];
    qmgl::ClothModelLink link;
    CClothSet* set = nullptr;

    StrandSetRig()
    {
        // One strand of four nodes from joint 1; its third data node drives joint 2.
        strandtest::StrandSection section = strandtest::StrandSection::Hanging(1, 4);
        section.parentJoint = 1;
        section.bindings = {2, 2};
        section.Options(false, false);
        const float damping = 0.95f;
        std::memcpy(section.parameters.data() + 8, &damping, 4);
        testsupport::G1MWriter writer;
        writer.FileVersion("3300");
        testsupport::G1MSkeletonSpec skeleton;
        skeleton.ids = {0, 1, 2, 3};
        skeleton.joints.resize(4);
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
        writer.Chunk("NUNO", "1300",
                     testsupport::G1MEntryList({testsupport::G1MStrandSectionEntry({section.Spec()}, "1300")}));
        const std::vector<uint8_t> file = writer.Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &modelAllocator, nullptr);
        EXPECT_NE(model, nullptr);
        for (Matrix44& m : joints)
            m = Math::IdentityMatrix();
        link.modelData = model;
        link.jointMatrices = joints;
        set = CClothSet::Create(&link, nullptr, &allocator, 1, false, false, false, qmgl::GetDefaultClothPartCreators());
    }
    ~StrandSetRig()
    {
        if (set != nullptr)
            CClothSet::Destroy(set);
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    StrandSetRig(const StrandSetRig&) = delete;
    StrandSetRig& operator=(const StrandSetRig&) = delete;

    CStrandPart* Strand() const { return static_cast<CStrandPart*>(set->GetStrand(0)); }
};

TEST(StrandSet, SetStepsItsStrandsFromTheLinkJoints)
{
    StrandSetRig rig;
    ASSERT_NE(rig.set, nullptr);
    ASSERT_EQ(rig.set->GetCount(CClothSet::kStrandList), 1u);
    CStrandPart* strand = rig.Strand();
    ASSERT_EQ(strand->GetNodeCount(), 4u);
    rig.joints[1].r[3] = Math::Vector4{5.0f, 2.0f, 0.0f, 1.0f};
    rig.set->Update(kStrandSetStep);
    EXPECT_NE(strand->GetFlags() & qmgl::StrandFlag::kStarted, 0u);
    // The root hangs from joint 1.
    EXPECT_FLOAT_EQ(strand->GetNodes()[0].position.x, 5.0f);
    EXPECT_FLOAT_EQ(strand->GetNodes()[0].position.y, 2.0f);
    // Gravity pulls the strand down, the joint follows its node.
    for (int i = 0; i < 10; ++i)
        rig.set->Update(kStrandSetStep);
    const qmgl::StrandNode& tip = strand->GetNodes()[3];
    EXPECT_LT(tip.position.y, 2.0f - 3.0f + 1e-3f);
    EXPECT_FLOAT_EQ(rig.joints[2].r[3].x, strand->GetNodes()[2].position.x);
    EXPECT_FLOAT_EQ(rig.joints[2].r[3].y, strand->GetNodes()[2].position.y);
    // Moving the joint carries the root along.
    rig.joints[1].r[3].x = 6.0f;
    rig.set->Update(kStrandSetStep);
    EXPECT_FLOAT_EQ(strand->GetNodes()[0].position.x, 6.0f);
}

TEST(StrandSet, DumpReportsALostWrite)
{
    StrandSetRig rig;
    ASSERT_NE(rig.set, nullptr);
    ASSERT_TRUE(rig.Strand()->StartProfiling(0));
    rig.set->Update(kStrandSetStep);
    FullStream full;
    qmgl::DebugTextWriter failing(&full, &rig.allocator);
    EXPECT_FALSE(rig.set->WriteDebugText(&failing));
    EXPECT_FALSE(rig.set->WriteDebugText(nullptr));
}

}  // namespace
