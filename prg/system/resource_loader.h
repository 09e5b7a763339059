// System::ResourceLoader: loads the files of resources through a file
// scheduler of its own, one job at a time. The game has two, in one
// process-wide array published while the application lives. What exists so
// far is their set-up and shutdown, the per-step job step and the quit
// path's cancel; without file schedulers no job is ever pending.
//
// Thread rules: Initialize and the destructor on the render thread while the
// application is built and torn down; Step and CancelAll on the update thread.
#pragma once
#include <cstdint>

namespace qmgl {
class CEngineContext;
}

namespace System {

class ResourceLoader {
public:
    // The two loaders.
    static constexpr int32_t kLoaderCount = 2;

    ResourceLoader() = default;
    ~ResourceLoader() = default;
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    // `level` 2 or 3 picks the scheduler thread's priority.
    void Initialize(qmgl::CEngineContext* context, int32_t requestCount, int32_t threadArgument,
                    int32_t level);
    // Called on the first loader once per update step: one job step of both
    // loaders. True while work remains.
    bool Step();
    // Quit path: drops the pending jobs.
    void CancelAll();
    // Shutdown: the loader forgets its settings.
    void Shutdown();

    bool IsInitialized() const { return m_requestCount > 0; }
    int32_t GetLevel() const { return m_level; }

private:
    int32_t m_requestCount = 0;
    int32_t m_level = 2;
};

// The array of two, built on first use (exit-time destruction).
ResourceLoader* GetResourceLoaderArray();
// The published array, or null; set by the application while it lives.
ResourceLoader* GetResourceLoaders();
void SetResourceLoaders(ResourceLoader* loaders);

}  // namespace System
