// Layouts from packages: one package reader per creation, opened on the
// package, built with the wanted capacities, and always torn down.
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/render/layout_view.h"
#include "qmgl/scl/package/qscl_file_reader.h"

namespace qmgl::scl {

uint64_t CLayoutSystem::SizedExtraBytes(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4)
{
    return (22ull * c1 + 5ull * c2 + c3 + c4) * 8ull;
}

CLayout* CLayoutSystem::RunReader(CByteArrayInputStream* package, uint32_t openArgument, const uint32_t counts[4],
                                  bool addHeaderCounts, uint64_t extraBytes, uint8_t buildFlag,
                                  IMemoryAllocator* allocator)
{
    (void)buildFlag;
    if (package == nullptr || m_parent == nullptr)
        return nullptr;
    IMemoryAllocator* objects = allocator != nullptr ? allocator : m_parent;
    IMemoryAllocator* data = m_subAllocators[kSubAllocatorLayoutData] != nullptr
                                 ? m_subAllocators[kSubAllocatorLayoutData]
                                 : m_parent;
    CLayout* layout = nullptr;
    {
        CQSCLFileReader reader(objects, data, m_device, m_parentHolder);
        if (reader.Open(package, openArgument)) {
            const qscl::S_QSCL_HEADER& header = reader.GetHeader();
            S_QSCL_BUILD_PARAMS params;
            // Room for that many more objects of each kind than the package declares.
            params.resourceCapacity = counts[0] + (addHeaderCounts ? header.resourceNameCount : 0u);
            params.paneCapacity = counts[1] + (addHeaderCounts ? header.paneCount : 0u);
            params.groupCapacity = counts[2] + (addHeaderCounts ? header.groupCount : 0u);
            params.animationCapacity = counts[3] + (addHeaderCounts ? header.animationCount : 0u);
            params.extraBytes = extraBytes;
            // Panes that size themselves by the screen do so as they join,
            // while the reader builds them: the sizes must be there first.
            params.layoutSystem = this;
            params.screenWidth = m_screenWidth;
            params.screenHeight = m_screenHeight;
            if (const S_LAYOUT_VIEW* reference = GetView(0)) {
                params.referenceWidth = reference->width;
                params.referenceHeight = reference->height;
            }
            layout = reader.Build(params);
        }
        reader.Close();
    }  // the reader is torn down on every path
    return layout;
}

CLayout* CLayoutSystem::CreateLayout(CByteArrayInputStream* package)
{
    const uint32_t counts[4] = {0, 0, 0, 0};
    return RunReader(package, 0, counts, true, 0, 1, nullptr);
}

CLayout* CLayoutSystem::CreateLayout(CByteArrayInputStream* package, uint32_t extra1, uint32_t extra2,
                                     uint32_t extra3, uint32_t extra4, IMemoryAllocator* allocator)
{
    const uint32_t counts[4] = {extra1, extra2, extra3, extra4};
    return RunReader(package, 0, counts, true, 0, 1, allocator);
}

CLayout* CLayoutSystem::CreateLayoutSized(CByteArrayInputStream* package, uint32_t openArgument, uint32_t count1,
                                          uint32_t count2, uint32_t count3, uint32_t count4, uint8_t buildFlag,
                                          IMemoryAllocator* allocator, const uint8_t* optionByte)
{
    (void)optionByte;
    const uint32_t counts[4] = {count1, count2, count3, count4};
    return RunReader(package, openArgument, counts, true, SizedExtraBytes(count1, count2, count3, count4),
                     buildFlag, allocator);
}

}  // namespace qmgl::scl
