// Holds an engine context (without a file system) for one test. By default
// the context is built in a heap block of its own; given an allocator, it is
// allocated from it, so that the test sees everything the context allocates.
//
// Header-only, for the test programs that link the engine core.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "qmgl/core/engine_context.h"

namespace testsupport {

class EngineContextScope {
public:
    // Bytes of the block: the context and a built-in allocator with room for
    // the objects a test makes.
    static constexpr uint64_t kBlockSize = 1 << 20;

    explicit EngineContextScope(qmgl::IMemoryAllocator* allocator = nullptr)
    {
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        if (allocator != nullptr) {
            m_context = qmgl::CEngineContext::Acquire(allocator, &params);
        } else {
            m_block = std::malloc(kBlockSize);
            m_context = qmgl::CEngineContext::Create(m_block, kBlockSize, &params);
        }
        EXPECT_NE(m_context, nullptr);
    }
    ~EngineContextScope()
    {
        if (m_context != nullptr)
            qmgl::CSafeResource::Release(m_context);
        std::free(m_block);
    }
    EngineContextScope(const EngineContextScope&) = delete;
    EngineContextScope& operator=(const EngineContextScope&) = delete;

    qmgl::CEngineContext* Get() const { return m_context; }
    qmgl::CEngineContext* operator->() const { return m_context; }

private:
    void* m_block = nullptr;
    qmgl::CEngineContext* m_context = nullptr;
};

}  // namespace testsupport
