// An engine context owned by one benchmark: built when the benchmark starts,
// released when it ends (also on an early return), so that no benchmark finds
// another one's context, with another file system, left behind.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/engine_context.h"

namespace bench {

class ScopedContext {
public:
    // No file system.
    explicit ScopedContext(uint64_t blockSize = 4u << 20) : ScopedContext(NoFileSystem(), blockSize) {}

    ScopedContext(const qmgl::S_ENGINE_CONTEXT_PARAM& params, uint64_t blockSize) : m_block(blockSize)
    {
        // A context still alive would be handed back instead of a new one,
        // with whatever file system it was built with: refuse to share it.
        if (qmgl::GetEngineContext() != nullptr)
            return;
        m_context = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
    }
    ~ScopedContext()
    {
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
    }
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

    qmgl::CEngineContext* Get() const { return m_context; }

private:
    static qmgl::S_ENGINE_CONTEXT_PARAM NoFileSystem()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        return params;
    }

    std::vector<uint8_t> m_block;
    qmgl::CEngineContext* m_context = nullptr;
};

}  // namespace bench
