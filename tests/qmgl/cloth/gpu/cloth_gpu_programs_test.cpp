#include "qmgl/cloth/gpu/cloth_gpu_programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gpu/context/context.h"
#include "host/gpu/resource/resource_desc.h"
#include "qmgl/cloth/gpu/cloth_gpu_kernels.h"
#include "qmgl/cloth/gpu/cloth_gpu_packing.h"
#include "qmgl/cloth/gpu/cloth_gpu_shaders.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/shader_program.h"

namespace {

using host::gpu::Ref;

struct ConstantCase {
    uint32_t kernel;
    const char* name;
    int offset;  // -1: not declared
};

TEST(ClothGpuPrograms, ContainersDeclareTheirGlobals)
{
    devicetest::DeviceRig rig;
    const ConstantCase cases[] = {
        {qmgl::kClothGpuIntegrate, "gravity", 0},       {qmgl::kClothGpuIntegrate, "vertexNum", 40},
        {qmgl::kClothGpuIntegrate, "fixNum", 44},       {qmgl::kClothGpuIntegrate, "l2lMatrix", 48},
        {qmgl::kClothGpuIntegrate, "angularVel", 112},  {qmgl::kClothGpuVelocityNormal, "dt", 0},
        {qmgl::kClothGpuVelocityNormal, "vertexNum", 4}, {qmgl::kClothGpuDistance, "constraintNum", 0},
        {qmgl::kClothGpuDistance, "constraintWeight", 4}, {qmgl::kClothGpuDistance, "vertexNum", -1},
        {qmgl::kClothGpuDistanceApply, "vertexNum", 0}, {qmgl::kClothGpuBend, "constraintWeight", 4},
        {qmgl::kClothGpuBendApply, "vertexNum", 0},     {qmgl::kClothGpuFixDistance, "constraintNum", 0},
        {qmgl::kClothGpuFixDistance, "constraintWeight", -1}, {qmgl::kClothGpuSphere, "l2w", 64},
        {qmgl::kClothGpuCapsule, "size", 128},          {qmgl::kClothGpuBox, "vertexNum", 144},
        {qmgl::kClothGpuSurface, "dt", 0},              {qmgl::kClothGpuSurface, "vertexNum", 4},
    };
    qmgl::CComputeProgram* programs[qmgl::kClothGpuKernelCount] = {};
    for (uint32_t k = 0; k < qmgl::kClothGpuKernelCount; ++k) {
        const qmgl::S_SHADER_BYTECODE code = qmgl::GetClothGpuShaderBytecode(k);
        programs[k] = rig.device->CreateComputeShader(code.bytes, code.size);
        ASSERT_NE(programs[k], nullptr) << k;
        EXPECT_NE(qmgl::ClothGpuKernelHash(k), 0u);
        for (uint32_t j = 0; j < k; ++j)
            EXPECT_NE(qmgl::ClothGpuKernelHash(k), qmgl::ClothGpuKernelHash(j)) << k << " " << j;
    }
    for (const ConstantCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t handle = programs[c.kernel]->FindConstant(c.name);
        if (c.offset < 0) {
            EXPECT_EQ(handle, 0u) << c.kernel;
            continue;
        }
        ASSERT_NE(handle, 0u) << c.kernel;
        EXPECT_EQ(qmgl::ConstantHandleSlot(handle), 0u);
        EXPECT_EQ(qmgl::ConstantHandleOffset(handle), uint32_t(c.offset)) << c.kernel;
    }
    EXPECT_EQ(qmgl::GetClothGpuShaderBytecode(qmgl::kClothGpuKernelCount).bytes, nullptr);
    for (qmgl::CComputeProgram* program : programs)
        program->ReleaseReference();
}

// A tether dispatch on the stand-in: the registered program runs the C++
// kernel over the bound views, for no more threads than the groups hold.
struct TetherRig {
    devicetest::DeviceRig rig;
    qmgl::CGpuBuffer* positions = nullptr;
    qmgl::CGpuBuffer* tethers = nullptr;
    Ref<host::gpu::Shader> shader;

    TetherRig()
    {
        const Math::Vector4 p[3] = {{3, 0, 0, 1}, {0, 0, 0, 1}, {0, 5, 0, 1}};
        const qmgl::ClothGpuTether t[2] = {{0, 1, 4.0f}, {2, 1, 1.0f}};
        const uint32_t bind = host::gpu::kBindShaderResource | host::gpu::kBindUnorderedAccess;
        positions = rig.device->CreateRawBuffer(p, sizeof(p), 0, bind, false);
        tethers = rig.device->CreateStructuredBuffer(t, sizeof(t), sizeof(qmgl::ClothGpuTether), 0, bind);
        const qmgl::S_SHADER_BYTECODE code = qmgl::GetClothGpuShaderBytecode(qmgl::kClothGpuFixDistance);
        host::gpu::Shader* made = nullptr;
        EXPECT_EQ(rig.hostDevice->CreateComputeShader(code.bytes, code.size, &made), host::gpu::kOk);
        shader = Ref<host::gpu::Shader>::Adopt(made);
    }
    ~TetherRig()
    {
        qmgl::RegisterClothGpuPrograms(rig.hostDevice.Get(), false);
        if (positions != nullptr)
            positions->Destroy();
        if (tethers != nullptr)
            tethers->Destroy();
    }
    void Dispatch(uint32_t constraintNum, uint32_t groups)
    {
        host::gpu::BufferDesc desc;
        desc.byteWidth = 16;
        desc.bindFlags = host::gpu::kBindConstantBuffer;
        const uint32_t words[4] = {constraintNum, 0, 0, 0};
        host::gpu::SubresourceData initial{words, 0, 0};
        host::gpu::Buffer* raw = nullptr;
        ASSERT_EQ(rig.hostDevice->CreateBuffer(desc, &initial, &raw), host::gpu::kOk);
        Ref<host::gpu::Buffer> constants = Ref<host::gpu::Buffer>::Adopt(raw);
        host::gpu::Context* context = rig.hostContext.Get();
        context->SetShader(host::gpu::ShaderStage::Compute, shader.Get());
        host::gpu::Buffer* slot = constants.Get();
        context->SetConstantBuffers(host::gpu::ShaderStage::Compute, 0, 1, &slot);
        host::gpu::UnorderedAccessView* views[2] = {positions->GetUnorderedView(), tethers->GetUnorderedView()};
        context->SetComputeUnorderedAccessViews(0, 2, views, nullptr);
        context->Dispatch(groups, 1, 1);
        host::gpu::UnorderedAccessView* none[2] = {nullptr, nullptr};
        context->SetComputeUnorderedAccessViews(0, 2, none, nullptr);
    }
    Math::Vector4 Position(int i) const
    {
        Math::Vector4 out{};
        const host::gpu::Resource* resource = positions->GetUnorderedView()->ResourcePointer();
        std::memcpy(&out, resource->GetData() + 16 * i, sizeof(out));
        return out;
    }
};

TEST(ClothGpuPrograms, ADispatchRunsTheRegisteredKernel)
{
    TetherRig t;
    ASSERT_NE(t.positions, nullptr);
    ASSERT_NE(t.tethers, nullptr);
    ASSERT_TRUE(t.shader);
    t.Dispatch(2, 1);  // nothing registered yet: the stand-in runs no code
    EXPECT_FLOAT_EQ(t.Position(0).x, 3.0f);

    qmgl::RegisterClothGpuPrograms(t.rig.hostDevice.Get(), true);
    t.Dispatch(0, 1);  // no threads past the count
    EXPECT_FLOAT_EQ(t.Position(0).x, 3.0f);
    t.Dispatch(100, 1);  // the count is cut to the two tethers the buffer holds
    EXPECT_FLOAT_EQ(t.Position(0).x, 2.0f);
    EXPECT_FLOAT_EQ(t.Position(2).y, 1.0f);
}

}  // namespace
