// An engine context for one test: built at the end of its own block, with no
// file system, and released when the scope ends.
#pragma once
#include <cstdint>

#include "qmgl/core/engine_context.h"
#include "support/aligned_buffer.h"

namespace testsupport {

class EngineContextScope {
public:
    explicit EngineContextScope(uint64_t blockSize = 1u << 20) : m_block(blockSize)
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;  // file-system flags 0: none
        m_context = qmgl::CEngineContext::Create(m_block.data(), blockSize, &params);
    }
    ~EngineContextScope()
    {
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
    }
    EngineContextScope(const EngineContextScope&) = delete;
    EngineContextScope& operator=(const EngineContextScope&) = delete;

    qmgl::CEngineContext* get() const { return m_context; }
    qmgl::CEngineContext* operator->() const { return m_context; }

private:
    AlignedBuffer m_block;
    qmgl::CEngineContext* m_context = nullptr;
};

}  // namespace testsupport
