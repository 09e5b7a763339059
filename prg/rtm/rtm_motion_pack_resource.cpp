#include "rtm/rtm_motion_pack_resource.h"

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "system/memory/arenas.h"
#include "system/resource/offset_table_view.h"

namespace Rtm {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kMotionPackTag{48, 0};

}  // namespace

RtmMotionPackResource::RtmMotionPackResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource<System::NonGraphicsResource>(path, allocator)
{
}

RtmMotionPackResource::~RtmMotionPackResource()
{
    ReleaseMotions();
}

void RtmMotionPackResource::Parse()
{
    if (!TakeImage())
        return;
    ReleaseMotions();
    System::OffsetTableView table;
    table.Attach(0, image, size);
    // Only the pairs that lie in the image can name an entry.
    const uint64_t pairs = size >= 4 ? (size - 4) / 8 : 0;
    const uint64_t n = table.Count() < pairs ? table.Count() : pairs;
    // The slots live in the game arena when there is one.
    qmgl::IMemoryAllocator* slots = System::get_game_allocator();
    if (slots == nullptr)
        slots = m_allocator;
    void* memory = n > 0 ? slots->AllocateAlignedCleared(n * sizeof(qmgl::CG1AAnimation*),
                                                          alignof(qmgl::CG1AAnimation*), &kMotionPackTag)
                         : nullptr;
    if (memory != nullptr) {
        m_motions = static_cast<qmgl::CG1AAnimation**>(memory);
        m_count = static_cast<uint32_t>(n);
        m_motionsAllocator = slots;
        for (uint32_t i = 0; i < m_count; ++i) {
            const uint8_t* entry = table.Entry(i);
            if (entry == nullptr)
                continue;
            qmgl::CByteArrayInputStream stream;
            stream.Open(entry, 0, table.EntrySize(i));
            m_motions[i] = qmgl::LoadG1AAnimation(&stream, m_allocator);
            stream.Close();
        }
    }
    FreeImage();
}

void RtmMotionPackResource::ReleaseMotions()
{
    if (m_motions == nullptr)
        return;
    for (uint32_t i = m_count; i > 0; --i) {
        if (m_motions[i - 1] != nullptr)
            m_motions[i - 1]->ReleaseReference();
    }
    m_motionsAllocator->Free(m_motions);
    m_motions = nullptr;
    m_count = 0;
}

}  // namespace Rtm
