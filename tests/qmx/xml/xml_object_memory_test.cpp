#include "qmx/xml/xml_object_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/core/free_list_allocator.h"
#include "qmgl/core/native_critical_section.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_printer.h"

namespace {

// Routes the layer's objects to a small arena for one test.
class ArenaScope {
public:
    explicit ArenaScope(uint64_t size) : m_memory(size)
    {
        m_arena.Initialize(m_memory.data(), m_memory.size(), 4, 4, 16);
        qmx::xml::Detail::SetObjectMemory(&m_arena, &m_guard);
    }
    ~ArenaScope() { qmx::xml::Detail::SetObjectMemory(nullptr, nullptr); }

    qmgl::CMemoryAllocator& Arena() { return m_arena; }

private:
    std::vector<uint8_t> m_memory;
    qmgl::CMemoryAllocator m_arena;
    qmgl::NativeCriticalSection m_guard;
};

TEST(XmlObjectMemory, LayerObjectsComeFromTheXmlMemory)
{
    ArenaScope scope(64 * 1024);
    {
        qmx::xml::CDocument* document = new qmx::xml::CDocument();
        ASSERT_NE(document, nullptr);
        ASSERT_TRUE(document->Parse("<a><b x=\"1\"/></a>"));
        qmx::xml::CPrinter printer("  ", "\n");
        ASSERT_TRUE(document->Accept(&printer));
        EXPECT_STREQ(printer.GetText(), "<a>\n  <b x=\"1\" />\n</a>\n");
        // The document object, its tree root and the printer's texts.
        EXPECT_GE(scope.Arena().GetAllocationCount(), 4);
        delete document;
    }
    EXPECT_EQ(scope.Arena().GetAllocationCount(), 0);
    EXPECT_TRUE(scope.Arena().CheckConsistency());
}

TEST(XmlObjectMemory, ExhaustedMemoryFailsCleanly)
{
    ArenaScope scope(1024);
    qmx::xml::CDocument document;
    std::vector<qmx::xml::CDocument*> made;
    for (int i = 0; i < 100; ++i) {
        qmx::xml::CDocument* more = new qmx::xml::CDocument();
        if (more == nullptr)
            break;
        made.push_back(more);
    }
    EXPECT_LT(made.size(), 100u);  // new answered null instead of throwing
    qmx::xml::CPrinter printer("  ", "\n");
    EXPECT_FALSE(document.Accept(&printer));
    EXPECT_STREQ(printer.GetText(), "");
    for (qmx::xml::CDocument* d : made)
        delete d;
}

TEST(XmlObjectMemory, BlocksGoBackWhereTheyCameFrom)
{
    // Made on the heap, released after the memory changed, and the reverse.
    qmx::xml::CDocument* fromHeap = new qmx::xml::CDocument();
    {
        ArenaScope scope(16 * 1024);
        qmx::xml::CDocument* fromArena = new qmx::xml::CDocument();
        delete fromHeap;
        EXPECT_GT(scope.Arena().GetAllocationCount(), 0);
        delete fromArena;
        EXPECT_EQ(scope.Arena().GetAllocationCount(), 0);
    }
}

}  // namespace
