// LoadSet: the base of every load-set kind. A load set is one counted group
// of content files that is loaded, published and released as a unit (all a
// character, an item, a stage, a zone, a mission or a cutscene needs). The
// load-set manager (system/load_set_manager.h) creates sets through their
// factories, shares them by (index, instance), advances them each update
// step and destroys them once the render side has let go.
//
// What a kind implements (the manager calls nothing else):
// - a constructor (own index, instance, file indices...) that leaves the
//   count at 1, and a non-virtual Load(allocator) that its factory calls;
// - Update: once per update step while the set is live. When every file is
//   set up, publish the resources into their slots and call SetReady.
// - CancelLoading: the set is dropped before it became ready; cancel its
//   queued jobs. Its references stay until ReleaseResources.
// - ReleaseResources: the last reference went; drop the references to the
//   resources. The published slots keep their values.
// - the destructor: release whatever is still held. The manager runs it and
//   returns the memory to System::get_loadset_allocator (NewLoadSet).
//
// Thread rules: everything here runs on the update thread, except the
// may-go flag, which the finaliser sets from the render thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/resource.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace qmgl {
class CG1MModel;
}
namespace System {
class DataPack;
class LoadSetManager;
class ModelPackageResource;
class TextureDataResource;
class MotionPackageResource;
template <class T>
class FileDataResource;
}  // namespace System

class LoadSet : public qmgl::CResource {
public:
    // Published slots of every kind; a slot's number says what it holds
    // (System::LoadSetSlot, system/load_set_slots.h).
    static constexpr int32_t kPublishedSlotCount = 35;

    // Stores index and instance; count 1, nothing published, not ready.
    LoadSet(int32_t index, int32_t instance);
    ~LoadSet() override;

    // The last reference went: hands the set to the load-set manager.
    void Destroy() override;
    virtual void Update() = 0;
    virtual void CancelLoading() = 0;
    virtual void ReleaseResources() = 0;

    bool IsReady() const { return m_ready; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetInstance() const { return m_instance; }
    // Set once the render side can no longer reach the set's resources.
    bool MayGo() const { return m_mayGo.load(std::memory_order_acquire) != 0; }

    // The resource published in a slot, null for an empty or invalid slot.
    qmgl::CSafeResource* GetPublished(int32_t slot) const;
    // The live set of the parent index with the same instance, or null.
    LoadSet* FindParent() const;
    // The first non-null value of a slot in this set, its parent, the
    // parent's parent and so on; null when no set of the chain has it.
    qmgl::CSafeResource* FindPublishedInChain(int32_t slot) const;
    // The same two as a resource of class T. A slot holding another class
    // reads as empty: a reader takes nothing for a T that is not one (a
    // set of another kind, or a test's stand-in, may fill the slot).
    template <class T>
    T* GetPublishedAs(int32_t slot) const
    {
        return dynamic_cast<T*>(GetPublished(slot));
    }
    template <class T>
    T* FindInChain(int32_t slot) const
    {
        return dynamic_cast<T*>(FindPublishedInChain(slot));
    }
    // The chain lookups of the slots that hold the system's own resource
    // classes (system/load_set_lookups.cpp). The modules that register
    // resource kinds (system/loadset/load_set_resource_kinds.h) have the
    // lookups of their slots beside their registration.
    System::ModelPackageResource* FindModelInChain() const;
    // The model data of the chain's model package's first entry (a set of
    // one model, such as a character type's extra model); null without one.
    qmgl::CG1MModel* FindModelData() const;
    System::MotionPackageResource* FindMotionPackage() const;
    // The chain's animation resources after its pack, in slot order: the
    // facial resource is the animation script (its class belongs to the
    // character module) that the first animation object binds beside the
    // pack; the extra resource is the second motion package.
    qmgl::CSafeResource* FindFacialInChain() const;
    System::MotionPackageResource* FindExtraInChain() const;
    // The work resource is whatever the slot after the extra resource holds
    // (for a character set its cloth parameter file, the data pack).
    qmgl::CSafeResource* FindWorkResourceInChain() const;
    // The first sub-model resource: the data pack (cloth parameters).
    System::FileDataResource<System::DataPack*>* FindClothInChain() const;
    // The texture file of the chain (the flashlight data of the common set
    // that publishes it).
    System::TextureDataResource* FindFlashLightData() const;
    // An item's compiled behaviour script: the raw file of its item slot.
    System::FileDataResource<void>* FindScriptData() const;
    // The texture file of the texture slot (the common set's G1T).
    System::TextureDataResource* FindTextureData() const;

protected:
    // For the kinds' Update: fill a slot, then mark the set ready.
    void Publish(int32_t slot, qmgl::CSafeResource* resource);
    void SetReady() { m_ready = true; }

private:
    friend class System::LoadSetManager;

    qmgl::CSafeResource* m_published[kPublishedSlotCount] = {};
    bool m_ready = false;
    int32_t m_index;
    int32_t m_instance;
    // The finaliser's hand-off: stored (release) by its destructor on the
    // render thread, read (acquire) by the manager's Update.
    std::atomic<uint8_t> m_mayGo{0};
    // Manager bookkeeping while the set waits to be finalised.
    LoadSet* m_finalizeNext = nullptr;
    bool m_hasFinalizer = false;
};

// Makes a set of kind K in the load-set arena, where the manager returns
// it. Null (after System::OnAllocationFailure) when the arena has no room:
// a factory then returns null and the manager files nothing.
template <class K, class... Args>
K* NewLoadSet(Args&&... args)
{
    qmgl::IMemoryAllocator* arena = System::get_loadset_allocator();
    void* memory = arena != nullptr ? arena->Allocate(sizeof(K), &qmgl::kDefaultTag) : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) K(std::forward<Args>(args)...);
}
