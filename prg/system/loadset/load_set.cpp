#include "system/loadset/load_set.h"

#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace {

// Sets followed up a parent chain: the game's chains are one parent deep;
// the bound keeps a cycle in a replaced id table from running away.
constexpr int32_t kMaximumChainLength = 9;

bool IsSlot(int32_t slot)
{
    return slot >= 0 && slot < LoadSet::kPublishedSlotCount;
}

}  // namespace

LoadSet::LoadSet(int32_t index, int32_t instance) : m_index(index), m_instance(instance)
{
    SetReferenceCount(1);
}

LoadSet::~LoadSet() = default;

void LoadSet::Destroy()
{
    System::LoadSetManager::GetInstance()->OnLoadSetDestroyed(this);
}

qmgl::CSafeResource* LoadSet::GetPublished(int32_t slot) const
{
    return IsSlot(slot) ? m_published[slot] : nullptr;
}

void LoadSet::Publish(int32_t slot, qmgl::CSafeResource* resource)
{
    if (IsSlot(slot))
        m_published[slot] = resource;
}

LoadSet* LoadSet::FindParent() const
{
    const int32_t parent = System::LoadSetIdHelper::GetInstance()->GetParentIndex(m_index);
    if (parent == System::kNoLoadSet)
        return nullptr;
    return System::LoadSetManager::GetInstance()->FindLoadSet(static_cast<uint32_t>(parent),
                                                              static_cast<uint32_t>(m_instance));
}

qmgl::CSafeResource* LoadSet::FindPublishedInChain(int32_t slot) const
{
    const LoadSet* set = this;
    for (int32_t step = 0; set != nullptr && step < kMaximumChainLength; ++step) {
        if (qmgl::CSafeResource* resource = set->GetPublished(slot))
            return resource;
        set = set->FindParent();
    }
    return nullptr;
}
