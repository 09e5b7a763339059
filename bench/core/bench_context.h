// One engine context (no file system) for the benchmarks that start engine
// threads; built on first use, released at exit.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/engine_context.h"

namespace bench {

class BenchContext {
public:
    static qmgl::CEngineContext* Get()
    {
        static BenchContext instance;
        return instance.m_context;
    }

private:
    BenchContext()
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        m_context = qmgl::CEngineContext::Create(m_block.data(), m_block.size(), &params);
    }
    ~BenchContext()
    {
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
    }

    std::vector<uint8_t> m_block = std::vector<uint8_t>(4u << 20);
    qmgl::CEngineContext* m_context = nullptr;
};

}  // namespace bench
