#include "system/resource/post_effect_resources.h"

#include <atomic>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_system.h"

namespace System {
namespace {

// Installed at start-up, read by the update thread's parse steps.
std::atomic<PostEffectParamLoader> g_paramLoader{nullptr};

}  // namespace

void SetPostEffectParamLoader(PostEffectParamLoader loader)
{
    g_paramLoader.store(loader, std::memory_order_release);
}

PostEffectParamResource::PostEffectParamResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource<NonGraphicsResource>(path, allocator)
{
    ownAllocator = true;
}

void PostEffectParamResource::Parse()
{
    // The container points into the image: it stays until the resource goes.
    if (!TakeImage())
        return;
    if (const PostEffectParamLoader load = g_paramLoader.load(std::memory_order_acquire))
        load(image, size + (nulTerminate ? 1 : 0));
}

PostEffectResource::PostEffectResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource<GraphicsResource>(path, allocator)
{
}

PostEffectResource::~PostEffectResource()
{
    if (m_parameters != nullptr)
        m_parameters->ReleaseReference();
    if (m_instance != nullptr)
        m_instance->ReleaseReference();
    if (m_package != nullptr)
        m_package->ReleaseReference();
}

void PostEffectResource::Parse(GraphicsSetupContext*)
{
    if (!TakeImage())
        return;
    qmgl::CPostEffectSystem* system = qmgl::CPostEffectSystem::GetSingleton();
    qmgl::CPostEffectInstance* instance = nullptr;
    if (system != nullptr) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(image, 0, size + (nulTerminate ? 1 : 0));
        instance = system->LoadInstance(&stream, nullptr);
        stream.Close();
    }
    FreeImage();
    qmgl::CPostEffectPackage* package = instance != nullptr ? instance->GetPackage() : nullptr;
    if (package != nullptr)
        package->AddReference();
    if (m_package != nullptr)
        m_package->ReleaseReference();
    m_package = package;
    if (m_parameters != nullptr)
        m_parameters->ReleaseReference();
    m_parameters = instance != nullptr ? instance->CreateParameterSet(0) : nullptr;
    if (m_instance != nullptr)
        m_instance->ReleaseReference();
    m_instance = instance;
}

void PostEffectResource::OnResolutionChanged()
{
    if (!IsSetUp())
        return;
    qmgl::CPostEffectSystem* system = qmgl::CPostEffectSystem::GetSingleton();
    if (system != nullptr && m_instance != nullptr) {
        system->SetUpTargets(m_instance);
        ++m_refreshes;
        m_instance->ForEachFunctor([](qmgl::CPostEffectFunctor* functor) { functor->OnHook(0); });
    }
    m_resolutionChanged = 1;
}

}  // namespace System
