// The rig of the solver part tests: grid cloth entries (NUNO 3) in a
// model file with one skeleton, a joint-link list and optional collision
// groups, and a part built from one of them. Header-only.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "cloth_kind_rig.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/model/g1m_writer.h"

namespace clothtest {

using testsupport::G1MGridClothSpec;
using testsupport::G1MSheetLinkSpec;

// A grid of w columns and h rows, 10 apart, rows going down; the first
// `fixedRows` rows are fixed (outside the one simulated range).
inline G1MGridClothSpec Grid(int w, int h, int fixedRows = 1)
{
    G1MGridClothSpec s;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int i = r * w + c;
            s.rest.push_back({10.0f * static_cast<float>(c), -10.0f * static_cast<float>(r), 0.0f, 1.0f});
            G1MSheetLinkSpec l;
            l.left = c > 0 ? i - 1 : -1;
            l.right = c + 1 < w ? i + 1 : -1;
            l.up = r > 0 ? i - w : -1;
            l.down = r + 1 < h ? i + w : -1;
            l.rightLength = c + 1 < w ? 10.0f : 0.0f;
            l.downLength = r + 1 < h ? 10.0f : 0.0f;
            s.links.push_back(l);
        }
    }
    s.fixedCount = static_cast<uint32_t>(w * fixedRows);
    if (fixedRows < h)
        s.ranges = {{static_cast<uint32_t>(w * fixedRows), static_cast<uint32_t>(w * h - 1)}};
    return s;
}

// The model of the solver part tests before its cloth chunks: a skeleton
// of joints 0 and 1, one matrix and a joint-link list {0, 1, 1}.
inline testsupport::G1MWriter SolverModelWriter()
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.ids = {0, 1};
    skeleton.joints.resize(2);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    writer.Chunk("G1MM", "0100", testsupport::G1MMatricesBody({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}));
    writer.Chunk("G1MG", "4400", testsupport::G1MJointLinkGeometry({{{0, 1, 1}}}));
    return writer;
}

inline std::vector<uint8_t> GridModel(const std::vector<G1MGridClothSpec>& parts,
                               const std::vector<testsupport::G1MCollisionGroupSpec>& groups = {})
{
    testsupport::G1MWriter writer = SolverModelWriter();
    if (!groups.empty())
        writer.Chunk("COLL", "1300", testsupport::G1MEntryList({testsupport::G1MCollisionGroupsEntry(groups)}));
    writer.Chunk("NUNO", "0300", testsupport::G1MEntryList({testsupport::G1MGridClothEntry(parts)}));
    return writer.Build();
}

struct GridRig : KindRig {
    using KindRig::KindRig;
    const uint8_t* Entry(uint32_t i = 0) const
    {
        return model->GetCloth(3) + 8 + uint64_t{i} * qmgl::CClothNuno3Part::kEntryBytes;
    }
    qmgl::CClothNuno3Part* Create(uint32_t i = 0, bool doubleBuffering = false, int32_t extraSlots = 0)
    {
        return static_cast<qmgl::CClothNuno3Part*>(
            qmgl::CClothNuno3Part::CreateFromNuno3(set, Entry(i), model, &attachment, nullptr, extraSlots, doubleBuffering));
    }
};

// Builds the part of one spec; the rig checks that everything is freed.
struct OnePart {
    GridRig rig;
    qmgl::CClothNuno3Part* part = nullptr;
    explicit OnePart(const G1MGridClothSpec& spec, bool doubleBuffering = false)
        : rig(GridModel({spec}))
    {
        if (rig.model != nullptr)
            part = rig.Create(0, doubleBuffering);
    }
    ~OnePart()
    {
        if (part != nullptr)
            part->ReleaseReference();
    }
};

// An active collider of `type` placed at `at` without a turn; sizes as the
// shape record keeps them.
inline qmgl::ClothSolverShapeRecord ColliderAt(int32_t type, const Math::Vector4& at, float s0, float s1 = 0.0f,
                                               float s2 = 0.0f)
{
    qmgl::ClothSolverShapeRecord c{};
    c.partMatrix = Math::IdentityMatrix();
    c.partMatrix.r[3] = Math::WithW(at, 1.0f);
    Math::Vector4 determinant{};
    c.inversePartMatrix = Math::MatrixInverse(&determinant, c.partMatrix);
    c.sizes[0] = s0;
    c.sizes[1] = s1;
    c.sizes[2] = s2;
    c.type = type;
    c.flags = qmgl::kClothSolverShapeEnabled;
    return c;
}

}  // namespace clothtest
