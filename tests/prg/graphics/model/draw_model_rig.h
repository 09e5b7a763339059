// Shared by the model submission tests: a loaded model whose mesh entry 0
// draws sub-meshes 0 (one range) and 1 (three ranges), both on joint map 0,
// on a device with display lists; its model object, a draw context, and a
// part and draw record naming that entry. Drawn counts the indexed draws
// that drawing an entry records.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/submesh_uploads.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/device/display_list_decoder.h"
#include "support/model/g1m_draw_writer.h"
#include "support/model/g1m_model_fixture.h"

namespace submissiontest {

inline void AddDrawGeometry(testsupport::G1MWriter& writer)
{
    writer.Chunk("G1MG", "4400", testsupport::G1MDrawModelGeometry({{"body", {0, 1}}}));
}

// The same with one cloth (a NUNO kind-1 part of no nodes), which cloth
// reference 0 names.
inline void AddClothDrawGeometry(testsupport::G1MWriter& writer)
{
    AddDrawGeometry(writer);
    writer.Chunk("NUNO", "6200",
                 testsupport::G1MEntryList({testsupport::G1MClothEntry(1, {testsupport::G1MClothPartSpec{}})}));
}

// The draw model loaded on `device`, one reference (null when it does not load).
inline qmgl::CG1MModel* LoadDrawModel(qmgl::CGraphicsDevice* device, qmgl::IMemoryAllocator* allocator,
                                      bool withCloth = false)
{
    const std::vector<uint8_t> file =
        testsupport::JointModelFile(1, withCloth ? &AddClothDrawGeometry : &AddDrawGeometry);
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    qmgl::CG1MModel* data = qmgl::LoadG1MModel(&stream, device, allocator, nullptr);
    EXPECT_NE(data, nullptr);
    return data;
}

// Gives a test shader built without Initialize the render context its
// palette blocks live in (one reference, which the shader releases).
template <class Base>
class ContextShader : public Base {
public:
    void Attach(qmgl::CRenderContext* context)
    {
        qmgl::CSafeResource::AddRef(context);
        this->m_context = context;
    }
};

// A shader that draws one pass and applies nothing; with a render context
// attached its palette operations reach the context's blocks 0 and 4.
class PaletteDrawShader final : public ContextShader<qmgl::CShader> {
public:
    PaletteDrawShader() { SetReferenceCount(1); }
    explicit PaletteDrawShader(qmgl::CRenderContext* context) : PaletteDrawShader() { Attach(context); }
    void Destroy() override {}
    bool Begin() override { return true; }
    void End() override {}
    int32_t BeginPasses() override { return 1; }
    void EndPasses() override {}
    bool BeginPass(int32_t) override { return true; }
    void EndPass() override {}
    void ApplyParameters() override {}
};

struct DrawModelRig {
    devicetest::DeviceRig device;
    qmgl::CRenderContext* renderContext = nullptr;
    qmgl::CG1MModel* data = nullptr;
    Graphics::ModelObjectHandle model;
    qmgl::CDrawContext* context = nullptr;
    Graphics::CustomPrimitive part;
    Graphics::CoordinatorDrawRecord record;

    explicit DrawModelRig(bool withCloth = false)
    {
        EXPECT_TRUE(device.device->CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
        renderContext = qmgl::CRenderContext::Create(device.device, &device.allocator);
        EXPECT_NE(renderContext, nullptr);
        data = LoadDrawModel(device.device, &device.allocator, withCloth);
        model = Graphics::CreateModelObject(&device.allocator, data, nullptr, nullptr, nullptr);
        EXPECT_NE(model.object, nullptr);
        context = qmgl::CDrawContext::Create(device.device, &device.allocator);
        EXPECT_NE(context, nullptr);
        part.record = FirstMesh();
        record.model = model.object;
    }
    ~DrawModelRig()
    {
        context->EndPendingShader();
        context->ReleaseReference();
        Graphics::DestroyModelObject(&model);
        data->ReleaseReference();
        renderContext->ReleaseReference();
    }
    const qmgl::S_G1M_MESH* FirstMesh() const { return data->GetMeshGroups()->firstGroup[0][0]->Entries()[0]; }
    // The bones of joint map 0.
    uint32_t Bones() const { return (*data->GetJointMaps())[0]->count; }
    const qmgl::S_G1M_JOINT_MAP& Map() const { return *(*data->GetJointMaps())[0]; }

    // The palette blocks: block 0 ("mL2W") and block 4 ("mL2WPrev") of the
    // render context, their rows and the rows changed since they were last
    // forgotten (first, end).
    const qmgl::S_SHADER_PARAMETER& Block(int32_t parameter) const
    {
        return renderContext->GetSet(qmgl::kSetTransform)->Records()[parameter];
    }
    std::pair<uint32_t, uint32_t> Changed(int32_t parameter) const
    {
        const qmgl::S_SHADER_PARAMETER& record = Block(parameter);
        return {record.dirtyStart, uint32_t{record.dirtyStart} + record.dirtyLength};
    }
    const Math::Vector4* Rows(int32_t parameter) const
    {
        return parameter == qmgl::kL2W ? renderContext->Storage().l2w : renderContext->Storage().l2wPrev;
    }
    void ForgetPaletteChanges()
    {
        qmgl::CShaderParameterSet& set = *renderContext->GetSet(qmgl::kSetTransform);
        for (int32_t parameter : {qmgl::kL2W, qmgl::kL2WPrev}) {
            set.Records()[parameter].dirtyStart = set.Records()[parameter].dirtyLength = 0;
            set.m_dirtyMask &= ~qmgl::CShaderParameterSet::DirtyBit(parameter);
        }
    }

    // The commands drawing the entry records.
    std::vector<testsupport::DecodedCommand> Commands(qmgl::CShader* shader, Graphics::CoordinatorDrawState& state,
                                                      const Graphics::PrimitiveEntry& entry)
    {
        const uint32_t* from = device.device->GetWritePosition();
        Graphics::DrawPrimitiveSubmeshes(context, shader, entry, state);
        return testsupport::DecodeDisplayList(from, device.device->GetWritePosition());
    }
    size_t Drawn(qmgl::CShader* shader, Graphics::CoordinatorDrawState& state, const Graphics::PrimitiveEntry& entry)
    {
        return testsupport::CommandsWithOpcode(Commands(shader, state, entry), qmgl::DL_DRAW_INDEXED).size();
    }
    size_t Drawn(qmgl::CShader* shader)
    {
        Graphics::CoordinatorDrawState state;
        return Drawn(shader, state, Graphics::PrimitiveEntry{&part, &record});
    }
};

}  // namespace submissiontest
