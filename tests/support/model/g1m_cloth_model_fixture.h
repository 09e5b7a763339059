// A cloth model for the game's model tests: a two-node-wide, three-tall
// vertex sheet whose top row is fixed, added to a skeleton image through
// JointModelFile's `more` (g1m_model_fixture.h). Its cloth set is made by
// the registered part kinds (qmgl::RegisterClothPartKinds).
//
// Header-only, for the game's test program.
#pragma once
#include <cstring>

#include "qmgl/cloth/part/cloth_parameters.h"
#include "support/model/g1m_writer.h"

namespace testsupport {

// A two-node-wide, three-tall vertex sheet whose top row is fixed.
inline G1MVertexSheetSpec VertexSheet()
{
    qmgl::ClothParameters p;
    p.gravityScale = 1.0f;
    p.totalDrag = 0.02f;
    p.tangentialDrag = 0.01f;
    p.damping = 0.02f;
    p.rowStiffness = 1.0f;
    p.columnStiffness = 1.0f;
    p.shearStiffness = 0.5f;
    p.stepsPerSecond = 60.0f;
    p.constraintIterations = 4;
    G1MVertexSheetSpec sheet;
    sheet.fixedCount = 2;
    std::memcpy(sheet.parameters.data(), &p, sizeof(p));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            const int i = row * 2 + column;
            sheet.rest.push_back({10.0f * static_cast<float>(column), -10.0f * static_cast<float>(row), 0.0f, 1.0f});
            G1MSheetLinkSpec l;
            l.left = column == 1 ? i - 1 : -1;
            l.right = column == 0 ? i + 1 : -1;
            l.up = row > 0 ? i - 2 : -1;
            l.down = row < 2 ? i + 2 : -1;
            l.rightLength = column == 0 ? 10.0f : 0.0f;
            l.downLength = row < 2 ? 10.0f : 0.0f;
            sheet.links.push_back(l);
        }
    }
    sheet.skin.resize(2);
    return sheet;
}

// A one-entry transform table (attach entries).
inline void AddOneTransform(G1MWriter& writer)
{
    writer.Chunk("G1MM", "0100", G1MMatricesBody({{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}));
}

// The transform table and one vertex sheet on joint 0.
inline void AddVertexSheetCloth(G1MWriter& writer)
{
    AddOneTransform(writer);
    writer.Chunk("G1MG", "4400", G1MJointLinkGeometry({{{0, 1, 1}}}));
    writer.Chunk("NUNV", "1100", G1MEntryList({G1MVertexSheetEntry({VertexSheet()})}));
}

}  // namespace testsupport
