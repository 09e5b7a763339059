// Shared by the instance and functor tests: packages with a shader section
// built by the package writer, loaded by the post-effect system into
// instances whose targets come from a 64-place pool with the scene image
// registered in fixed slot 0.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "postfx_test_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_texture_table.h"
#include "support/postfx/qps_writer.h"

namespace postfxtest {

// Scene image size; kind-0 targets receive it whatever their size record says.
constexpr int32_t kSceneWidth = 128;
constexpr int32_t kSceneHeight = 72;

// A writer whose target 0 is the scene ("Scene", INPUT_SCENE, fixed slot 0)
// with size record 0 (the screen); size record 1 is 64 x 64 and further
// records are added by the test.
inline testsupport::QpsWriter SceneWriter()
{
    testsupport::QpsWriter w("4100");
    w.Size({});
    testsupport::QpsSizeSpec fixed;
    fixed.baseWidth = 64;
    fixed.baseHeight = 64;
    fixed.widthScale = 0.0f;
    fixed.heightScale = 0.0f;
    w.Size(fixed);
    w.Target({"Scene", "INPUT_SCENE", 0, 0});
    return w;
}

// An entry state that names a functor and draws into `target`.
inline testsupport::QpsEntryStateSpec FunctorState(const std::string& functor, uint16_t target,
                                                   std::initializer_list<float> arguments = {})
{
    testsupport::QpsEntryStateSpec state;
    state.functor = functor;
    state.target = target;
    size_t n = 0;
    for (float a : arguments)
        state.arguments[n++] = a;
    return state;
}

struct InstanceRig {
    SystemRig rig;
    qmgl::CTexture* scene = nullptr;
    std::vector<qmgl::CPostEffectInstance*> instances;
    std::vector<qmgl::CPostEffectParameterSet*> sets;

    InstanceRig()
    {
        rig.UsePool();
        scene = rig.Device().CreateRenderTarget(kSceneWidth, kSceneHeight, 1, 0, 0, false);
        EXPECT_NE(scene, nullptr);
        rig.pool->Register(scene, 0);
    }
    ~InstanceRig()
    {
        for (qmgl::CPostEffectParameterSet* set : sets)
            set->ReleaseReference();
        for (qmgl::CPostEffectInstance* instance : instances)
            instance->ReleaseReference();
        if (scene != nullptr)
            scene->ReleaseReference();
    }
    qmgl::CGraphicsDevice& Device() { return rig.Device(); }

    // The pixel shader of every entry: float4 constants and samplers.
    static std::vector<uint8_t> PixelShader(const std::vector<std::pair<std::string, uint32_t>>& constants = {},
                                            const std::vector<std::pair<std::string, uint32_t>>& samplers = {})
    {
        return EntryPixelShader(constants, samplers);
    }

    // Loads the package through the system; the rig releases it.
    qmgl::CPostEffectInstance* Load(const std::vector<uint8_t>& bytes, const int32_t* sizeOverride = nullptr)
    {
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        qmgl::CPostEffectInstance* instance = rig.system->LoadInstance(&stream, sizeOverride);
        if (instance != nullptr)
            instances.push_back(instance);
        return instance;
    }
    // The instance's parameter set with `extra` bytes; the rig releases it.
    qmgl::CPostEffectParameterSet* Set(qmgl::CPostEffectInstance* instance, uint32_t extra = 0)
    {
        qmgl::CPostEffectParameterSet* set = instance->CreateParameterSet(extra);
        if (set != nullptr)
            sets.push_back(set);
        return set;
    }
    qmgl::CTexture* Table(qmgl::CPostEffectInstance* instance, int32_t id)
    {
        return instance->GetTextureTable()->FindTexture(id);
    }
};

}  // namespace postfxtest
