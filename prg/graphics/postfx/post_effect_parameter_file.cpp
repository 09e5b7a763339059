#include "graphics/postfx/post_effect_parameter_file.h"

#include "system/singleton_ptr.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/post_effect_resources.h"
#include "system/resource/resource_loader.h"

namespace Graphics::PostEffect {
namespace {

constexpr char kParameterFilePath[] = "RES:/post_effect/post_effect.psf";

class ResourceManager {
public:
    ~ResourceManager() { Release(); }

    void Hold(System::PostEffectParamResource* resource)
    {
        Release();
        m_resource = resource;
    }
    void Release()
    {
        if (m_resource == nullptr)
            return;
        // A pending load would read a file nobody wants any more.
        if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
            loader->CancelJobs(m_resource);
        m_resource->ReleaseReference();
        m_resource = nullptr;
    }
    System::PostEffectParamResource* Get() const { return m_resource; }

private:
    System::PostEffectParamResource* m_resource = nullptr;
};

ResourceManager* ParameterFileHolder()
{
    return System::SingletonPtr<ResourceManager>::GetInstance();
}

}  // namespace

System::PostEffectParamResource* CreateParameterResource()
{
    auto* resource =
        System::NewResource<System::PostEffectParamResource>(kParameterFilePath, System::get_texture_allocator());
    if (resource == nullptr)
        return nullptr;
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
        loader->Queue(resource);
    return resource;
}

void LoadParameterFile()
{
    ParameterFileHolder()->Release();  // before the new load is queued
    ParameterFileHolder()->Hold(CreateParameterResource());
}

bool IsParameterFileReady()
{
    const System::PostEffectParamResource* resource = ParameterFileHolder()->Get();
    return resource != nullptr && resource->GetState() != 0;
}

void ReleaseParameterFile()
{
    if (ResourceManager* holder = System::SingletonPtr<ResourceManager>::Holder().Peek())
        holder->Release();
}

System::PostEffectParamResource* GetParameterResource()
{
    const ResourceManager* holder = System::SingletonPtr<ResourceManager>::Holder().Peek();
    return holder != nullptr ? holder->Get() : nullptr;
}

}  // namespace Graphics::PostEffect
