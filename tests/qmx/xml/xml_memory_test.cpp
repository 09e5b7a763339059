#include "qmx/xml/xml_memory.h"

#include <gtest/gtest.h>

#include "qmgl/core/thread_object.h"
#include "support/aligned_buffer.h"
#include "support/allocation_failure_counter.h"
#include "support/engine_context_scope.h"

namespace {

using qmx::xml::Detail::Memory::CAllocator;
using qmx::xml::Detail::Memory::GetAllocator;
using testsupport::AlignedBuffer;
using testsupport::AllocationFailureCounter;
using testsupport::EngineContextScope;
using Counts = AllocationFailureCounter::Counts;

// Leaves the global XML memory as a fresh process has it.
struct XmlMemoryTest : ::testing::Test {
    ~XmlMemoryTest() override { qmx::xml::ShutDownMemory(); }
};

TEST_F(XmlMemoryTest, FailuresGoToTheXmlHandlerOnly)
{
    EXPECT_EQ(qmx::xml::Detail::Memory::SetAllocationFailureHandler(nullptr, true), nullptr);
    AllocationFailureCounter engine;
    AllocationFailureCounter xml(&qmx::xml::Detail::Memory::SetAllocationFailureHandler);
    EXPECT_EQ(qmx::xml::Detail::Memory::SetAllocationFailureHandler(nullptr, true), &xml);
    EXPECT_EQ(qmgl::SetAllocationFailureHandler(nullptr, true), &engine);

    AlignedBuffer xmlBuffer(4096), engineBuffer(4096);
    ASSERT_TRUE(qmx::xml::SetUpMemory(nullptr, xmlBuffer.data(), xmlBuffer.size()));
    qmgl::CMemoryAllocator engineAllocator;
    engineAllocator.Initialize(engineBuffer.data(), engineBuffer.size(), 4, 4, 16);

    EXPECT_EQ(GetAllocator().Allocate(8192, nullptr), nullptr);
    EXPECT_EQ(GetAllocator().Reallocate(nullptr, 8192, nullptr), nullptr);
    EXPECT_EQ(xml.counts, (Counts{2, 0, 1, 0}));
    EXPECT_EQ(xml.lastAllocator, &GetAllocator());
    EXPECT_EQ(engine.counts, Counts{});

    EXPECT_EQ(engineAllocator.Allocate(8192, nullptr), nullptr);
    EXPECT_EQ(engine.counts, (Counts{1, 0, 0, 0}));
    EXPECT_EQ(xml.counts, (Counts{2, 0, 1, 0}));
}

TEST_F(XmlMemoryTest, AllocatorIsTheEngineAllocatorWithoutOwnershipQueries)
{
    AlignedBuffer buffer(8192);
    ASSERT_TRUE(qmx::xml::SetUpMemory(nullptr, buffer.data(), buffer.size()));
    CAllocator& allocator = GetAllocator();
    EXPECT_EQ(&allocator, &GetAllocator());
    EXPECT_FALSE(allocator.IsThreadSafe());
    EXPECT_EQ(allocator.GetMemoryAllocator(), nullptr);
    EXPECT_FALSE(allocator.SupportsContains());

    // The engine's layout: 16 class heads, then 16-byte blocks.
    EXPECT_EQ(allocator.GetTotalSize(), 8192 - 128);
    void* p = allocator.Allocate(1, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(p) - buffer.data(), 128 + 32);
    EXPECT_EQ(allocator.GetAllocationSize(p), 16);
    EXPECT_FALSE(allocator.Contains(p));
    allocator.Free(p);
    EXPECT_TRUE(allocator.CheckConsistency());
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
}

TEST_F(XmlMemoryTest, InitializeMemoryNeedsContextBaseAndSize)
{
    EngineContextScope context;
    ASSERT_NE(context.Get(), nullptr);
    AlignedBuffer buffer(4096);
    struct Case {
        const char* name;
        qmx::xml::S_MEMORY_PARAM param;
    };
    const Case cases[] = {
        {"no context", {nullptr, buffer.data(), buffer.size()}},
        {"no base", {context.Get(), nullptr, buffer.size()}},
        {"no size", {context.Get(), buffer.data(), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(qmx::xml::InitializeMemory(&c.param));
        EXPECT_FALSE(qmx::xml::IsMemoryReady());
        EXPECT_FALSE(GetAllocator().IsSetUp());
        EXPECT_EQ(qmx::xml::Detail::Memory::GetCriticalSection(), nullptr);
    }
    EXPECT_FALSE(qmx::xml::InitializeMemory(nullptr));
}

TEST_F(XmlMemoryTest, InitializeThenShutDownKeepsOneLockReference)
{
    EngineContextScope context;
    ASSERT_NE(context.Get(), nullptr);
    qmgl::IMemoryAllocator* engineMemory = context->GetAllocator();
    const int32_t engineBlocks = engineMemory->GetAllocationCount();
    AlignedBuffer buffer(64 * 1024);

    const qmx::xml::S_MEMORY_PARAM param{context.Get(), buffer.data(), buffer.size()};
    ASSERT_TRUE(qmx::xml::InitializeMemory(&param));
    EXPECT_TRUE(qmx::xml::IsMemoryReady());
    qmgl::CCriticalSectionObject* lock = qmx::xml::Detail::Memory::GetCriticalSection();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetReferenceCount(), 1);  // the XML memory's own
    EXPECT_EQ(engineMemory->GetAllocationCount(), engineBlocks + 1);
    EXPECT_EQ(GetAllocator().GetTotalSize(), 64 * 1024 - 128);

    lock->Enter();
    void* p = GetAllocator().Allocate(100, nullptr);
    lock->Leave();
    EXPECT_NE(p, nullptr);

    qmx::xml::ShutDownMemory();
    EXPECT_FALSE(qmx::xml::IsMemoryReady());
    EXPECT_FALSE(GetAllocator().IsSetUp());
    EXPECT_EQ(GetAllocator().Allocate(16, nullptr), nullptr);
    EXPECT_EQ(qmx::xml::Detail::Memory::GetCriticalSection(), nullptr);
    EXPECT_EQ(engineMemory->GetAllocationCount(), engineBlocks);  // the lock is gone
}

TEST_F(XmlMemoryTest, SetUpMemoryReplacesTheKeptLock)
{
    EngineContextScope context;
    qmgl::CCriticalSectionObject* first = context->CreateCriticalSection();
    qmgl::CCriticalSectionObject* second = context->CreateCriticalSection();
    ASSERT_TRUE(first && second);
    AlignedBuffer buffer(4096);

    EXPECT_TRUE(qmx::xml::SetUpMemory(first, buffer.data(), buffer.size()));
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_TRUE(qmx::xml::SetUpMemory(first, buffer.data(), buffer.size()));  // the same again
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_TRUE(qmx::xml::SetUpMemory(second, buffer.data(), buffer.size()));
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetReferenceCount(), 2);
    EXPECT_EQ(qmx::xml::Detail::Memory::GetCriticalSection(), second);
    // SetUpMemory alone does not make the memory "ready": that is
    // InitializeMemory's word.
    EXPECT_FALSE(qmx::xml::IsMemoryReady());

    qmx::xml::ShutDownMemory();
    EXPECT_EQ(second->GetReferenceCount(), 1);
    qmgl::CSafeResource::Release(first);
    qmgl::CSafeResource::Release(second);
}

}  // namespace

#include "qmx/xml/xml_document.h"

namespace {

TEST(XmlMemoryWiring, DocumentsComeFromTheXmlMemoryOnceItIsSetUp)
{
    testsupport::EngineContextScope context;
    std::vector<unsigned char> block(1 << 16);
    qmx::xml::S_MEMORY_PARAM param{context.Get(), block.data(), block.size()};
    ASSERT_TRUE(qmx::xml::InitializeMemory(&param));
    auto& allocator = qmx::xml::Detail::Memory::GetAllocator();
    const int32_t before = allocator.GetAllocationCount();
    auto* document = new qmx::xml::CDocument;
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->Parse("<a><b/></a>"));
    EXPECT_GT(allocator.GetAllocationCount(), before);
    delete document;
    EXPECT_EQ(allocator.GetAllocationCount(), before);
    qmx::xml::ShutDownMemory();
}

}  // namespace
