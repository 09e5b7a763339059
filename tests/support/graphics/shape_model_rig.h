// A model with shape data for the game model tests: a one-mesh model of
// four vertices on the device stand-in, a shape resource of two targets
// (target 0 moves every vertex by (1, 0, 0), target 1 by (0, 2, 0)) and a
// morph-weight animation holding the weights (0, 1, 0).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "graphics/model/game_model_object.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/animation/g2a_animation.h"
#include "support/arena_scope.h"
#include "support/model/g1h_writer.h"
#include "support/model/g2a_writer.h"
#include "support/recording_allocator.h"

namespace testsupport {

constexpr int kShapeVertices = 4;

// One mesh of four vertices with normals (0, 0, 1): the base at (v, 0, 1),
// a target's vertices all at its offset (dx, dy, 0).
inline std::vector<uint8_t> ShapeMeshFile(bool target, float dx, float dy)
{
    testsupport::G1MOneMeshSpec mesh;
    for (int v = 0; v < kShapeVertices; ++v) {
        if (target)
            mesh.positionsAndNormals.push_back({dx, dy, 0, 0, 0, 1});
        else
            mesh.positionsAndNormals.push_back({float(v), 0, 1, 0, 0, 1});
    }
    testsupport::G1MWriter writer;
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(g1mtest::FirstSkeleton()));
    writer.Chunk("G1MG", "4400", testsupport::G1MOneMeshGeometry(mesh));
    return writer.Build();
}

struct ShapeRig {
    testsupport::ArenaScope arenas;
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator objects;
    qmgl::CG1MModel* base = nullptr;
    qmgl::CG1HResource* shape = nullptr;
    qmgl::CG2AAnimation* weights = nullptr;

    ShapeRig()
    {
        const std::vector<uint8_t> file = ShapeMeshFile(false, 0, 0);
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        base = qmgl::LoadG1MModel(&stream, device.device, &device.allocator, nullptr);
        EXPECT_NE(base, nullptr);
        // Target 0 moves every vertex by (1, 0, 0), target 1 by (0, 2, 0).
        testsupport::G1HSpec spec;
        spec.entries.push_back(testsupport::G1HEntrySpec{0, {ShapeMeshFile(true, 1, 0), ShapeMeshFile(true, 0, 2)}});
        const std::vector<uint8_t> g1h = testsupport::BuildG1H(spec);
        qmgl::CByteArrayInputStream shapeStream;
        shapeStream.Open(g1h.data(), 0, g1h.size());
        shape = qmgl::LoadG1H(&shapeStream, base, device.device, &device.allocator, nullptr, false);
        EXPECT_NE(shape, nullptr);
        // A morph-weight animation: weights (0, 1, 0) throughout.
        testsupport::G2ASpec g2a;
        g2a.version = "0400";
        g2a.frameCount = 4;
        g2a.kind = 2;
        g2a.entries.push_back(
            {0, {testsupport::G2ACurveSpec{0, {}, {testsupport::G2ACubic({0, 1, 0}, {}, {}, {})}}}});
        const std::vector<uint8_t> bytes = testsupport::BuildG2A(g2a).bytes;
        qmgl::CByteArrayInputStream weightStream;
        weightStream.Open(bytes.data(), 0, bytes.size());
        weights = qmgl::LoadG2AAnimation(&weightStream, &device.allocator);
        EXPECT_NE(weights, nullptr);
    }
    ~ShapeRig()
    {
        EXPECT_EQ(objects.LiveCount(), 0);
        if (weights != nullptr)
            weights->ReleaseReference();
        if (shape != nullptr) {
            EXPECT_EQ(shape->GetReferenceCount(), 1u) << "every model gave the shape back";
            shape->ReleaseReference();
        }
        if (base != nullptr)
            base->ReleaseReference();
    }
    bool Ready() const { return base != nullptr && shape != nullptr && weights != nullptr; }
    Graphics::ModelObjectHandle Create(qmgl::CG1HResource* withShape)
    {
        return Graphics::CreateModelObject(&objects, base, nullptr, withShape, nullptr, nullptr);
    }
    // x, y, z of vertex v of entry 0 of a model's buffer table.
    std::array<float, 3> Vertex(const qmgl::CG1MModel* model, int v)
    {
        std::array<float, 3> out{-1, -1, -1};
        qmgl::CVertexBuffer* buffer = (*model->GetVertexBuffers())[0].buffer;
        const uint8_t* data = buffer != nullptr ? buffer->Lock(0) : nullptr;
        EXPECT_NE(data, nullptr);
        if (data != nullptr) {
            std::memcpy(out.data(), data + 24 * v, sizeof(out));
            buffer->Unlock();
        }
        return out;
    }
};

}  // namespace testsupport
