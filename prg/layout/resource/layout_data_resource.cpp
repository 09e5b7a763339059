#include "layout/resource/layout_data_resource.h"

#include <cstring>
#include <new>

#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "qmgl/scl/layout.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_setup_queue.h"

namespace Layout {
namespace {

constexpr qmgl::S_ALLOCATION_TAG kLayoutDataTag = {48, 0};
// Entries the instance list starts with.
constexpr uint32_t kInitialInstanceEntries = 5;

// Carries a data resource whose last reference went through the render
// side's set-up queue, so that it is destroyed only after the render
// thread has passed it, then on the update side.
class LayoutDataFinalizer final : public System::GraphicsResource {
public:
    explicit LayoutDataFinalizer(LayoutDataResource* data)
        : System::GraphicsResource(System::get_layout_allocator()), m_data(data)
    {
    }
    ~LayoutDataFinalizer() override { HandOver(); }

    void Parse(System::GraphicsSetupContext* /*renderer*/) override { HandOver(); }

private:
    void HandOver()
    {
        if (m_data != nullptr)
            System::ResourceSetupQueue::PushDataDestroy(m_data);
        m_data = nullptr;
    }

    LayoutDataResource* m_data;
};

// Carries the last reference of a screen layout through the render side's
// set-up queue, so that a draw item queued for it in a frame still in
// flight never names freed memory.
class LayoutReleaser final : public System::GraphicsResource {
public:
    explicit LayoutReleaser(qmgl::scl::CLayout* layout)
        : System::GraphicsResource(System::get_layout_allocator()), m_layout(layout)
    {
    }
    ~LayoutReleaser() override { Drop(); }

    void Parse(System::GraphicsSetupContext* /*renderer*/) override { Drop(); }

private:
    void Drop()
    {
        if (m_layout != nullptr)
            m_layout->ReleaseReference();
        m_layout = nullptr;
    }

    qmgl::scl::CLayout* m_layout;
};

}  // namespace

void LayoutInstance::SetLayout(qmgl::scl::CLayout* layout)
{
    Release();
    m_layout = layout;
}

void LayoutInstance::Release()
{
    qmgl::scl::CLayout* layout = m_layout;
    m_layout = nullptr;
    if (layout == nullptr)
        return;
    // The render side lets go of it after its passes; without a carrier
    // (no memory) the reference goes at once, as before.
    LayoutReleaser* releaser = System::NewResource<LayoutReleaser>(layout);
    if (releaser == nullptr) {
        layout->ReleaseReference();
        return;
    }
    System::ResourceSetupQueue::PushGraphicsSetup(releaser);
    qmgl::CSafeResource::Release(releaser);
}

bool LayoutInstance::CreateScreenLayout(const uint8_t* image, uint64_t size, bool imageLayout, int32_t kind)
{
    LayoutSystem* system = LayoutSystem::GetInstance();
    return system != nullptr && system->CreateLayout(this, image, size, imageLayout, kind);
}

qmgl::IMemoryAllocator* LayoutDataResource::ArenaFor(bool imageLayout, bool finderLayout)
{
    if (finderLayout)
        return System::get_layout_data_allocator();
    if (imageLayout)
        return System::get_texture_alt_allocator();
    return System::get_layout_allocator();
}

LayoutDataResource::LayoutDataResource(const char* path, bool imageLayout, bool finderLayout, int32_t kind)
    : System::FileBackedResource<System::NonGraphicsResource>(path, ArenaFor(imageLayout, finderLayout)),
      m_imageLayout(imageLayout),
      m_finderLayout(finderLayout),
      m_kind(kind)
{
    ownAllocator = true;
}

LayoutDataResource::~LayoutDataResource()
{
    if (m_counted) {
        if (LayoutManager* manager = LayoutManager::GetInstance())
            manager->OnCountedResourceDestroyed();
    }
    for (uint32_t i = m_instanceCount; i-- > 0;)
        FreeInstance(m_entries[i]);
    m_instanceCount = 0;
    if (m_entries != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_entries);
    m_entries = nullptr;
}

void LayoutDataResource::Parse()
{
    // A missing or short file keeps no image: no layout is built from it.
    TakeImage();
}

void LayoutDataResource::Destroy()
{
    LayoutDataFinalizer* finalizer = System::NewResource<LayoutDataFinalizer>(this);
    if (finalizer == nullptr) {
        // Without a finalizer the update side's own delay is all there is.
        System::ResourceSetupQueue::PushDataDestroy(this);
        return;
    }
    System::ResourceSetupQueue::PushGraphicsSetup(finalizer);
    qmgl::CSafeResource::Release(finalizer);
}

bool LayoutDataResource::Reserve(uint32_t capacity)
{
    if (capacity <= m_capacity)
        return true;
    if (m_allocator == nullptr)
        return false;
    auto* grown = static_cast<Entry*>(
        m_allocator->AllocateAligned(uint64_t{capacity} * sizeof(Entry), alignof(Entry), &kLayoutDataTag));
    if (grown == nullptr)
        return false;
    if (m_entries != nullptr) {
        std::memcpy(grown, m_entries, m_instanceCount * sizeof(Entry));
        m_allocator->Free(m_entries);
    }
    m_entries = grown;
    m_capacity = capacity;
    return true;
}

void LayoutDataResource::FreeInstance(const Entry& entry)
{
    if (entry.instance == nullptr || entry.allocator == nullptr)
        return;
    entry.instance->~LayoutInstance();
    entry.allocator->Free(entry.instance);
}

LayoutInstance* LayoutDataResource::CreateLayoutInstance()
{
    const uint32_t capacity = m_capacity == 0 ? kInitialInstanceEntries : m_capacity * 2;
    if (m_instanceCount == m_capacity && !Reserve(capacity))
        return nullptr;
    qmgl::IMemoryAllocator* arena = ArenaFor(m_imageLayout, m_finderLayout);
    void* memory =
        arena != nullptr ? arena->AllocateAligned(sizeof(LayoutInstance), alignof(LayoutInstance), &kLayoutDataTag)
                         : nullptr;
    if (memory == nullptr)
        return nullptr;
    auto* instance = ::new (memory) LayoutInstance();
    m_entries[m_instanceCount++] = Entry{instance, arena};
    if (IsSetUp() && IsLoaded() && image != nullptr)
        instance->CreateScreenLayout(image, size, m_imageLayout, m_kind);
    return instance;
}

void LayoutDataResource::ReleaseLayoutInstance(LayoutInstance* instance)
{
    for (uint32_t i = 0; i < m_instanceCount; ++i) {
        if (m_entries[i].instance != instance)
            continue;
        FreeInstance(m_entries[i]);
        for (uint32_t k = i + 1; k < m_instanceCount; ++k)
            m_entries[k - 1] = m_entries[k];
        --m_instanceCount;
        return;
    }
}

LayoutInstance* LayoutDataResource::GetInstance(int32_t index) const
{
    return index >= 0 && static_cast<uint32_t>(index) < m_instanceCount ? m_entries[index].instance : nullptr;
}

}  // namespace Layout
