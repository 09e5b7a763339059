#include "system/resource_loader.h"

#include <atomic>

namespace System {
namespace {

std::atomic<ResourceLoader*> g_published{nullptr};

}  // namespace

void ResourceLoader::Initialize(qmgl::CEngineContext* /*context*/, int32_t requestCount,
                                int32_t /*threadArgument*/, int32_t level)
{
    m_requestCount = requestCount;
    m_level = level;
}

bool ResourceLoader::Step()
{
    return false;
}

void ResourceLoader::CancelAll()
{
}

void ResourceLoader::Shutdown()
{
    m_requestCount = 0;
}

ResourceLoader* GetResourceLoaderArray()
{
    static ResourceLoader loaders[ResourceLoader::kLoaderCount];
    return loaders;
}

ResourceLoader* GetResourceLoaders()
{
    return g_published.load(std::memory_order_acquire);
}

void SetResourceLoaders(ResourceLoader* loaders)
{
    g_published.store(loaders, std::memory_order_release);
}

}  // namespace System
