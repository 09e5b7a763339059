#include "character/target_set/target_set.h"

#include <initializer_list>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Game::Battle {
namespace {

// The entries' place in the game arena's books.
constexpr qmgl::S_ALLOCATION_TAG kTargetEntryTag{48, 0};

TargetEntry* NewEntry()
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(TargetEntry), alignof(TargetEntry), &kTargetEntryTag)
                                    : nullptr;
    if (memory == nullptr) {
        System::OnAllocationFailure();
        return nullptr;
    }
    return ::new (memory) TargetEntry();
}

// The circles go back to level 0 and forget the entry; then it is freed.
void DestroyEntry(TargetEntry* entry)
{
    if (entry == nullptr)
        return;
    for (TargetEntryCircle* circle : {entry->targetCircle, entry->slowCircle}) {
        if (circle != nullptr) {
            circle->SetLockLevel(0);
            circle->DetachEntry();
        }
    }
    entry->~TargetEntry();
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(entry);
}

TargetEntry* MakeMarker(const TargetPart* part)
{
    TargetEntry* marker = NewEntry();
    if (marker != nullptr) {
        marker->part = part;
        marker->primary = true;
    }
    return marker;
}

}  // namespace

TargetSet::TargetSet(int32_t kind) : m_kind(kind), m_row(GhostTargetData::GetInstance()->FindRow(kind))
{
    Build(0);
}

TargetSet::~TargetSet()
{
    DestroyEntries();
    ClearMarker();
}

void TargetSet::DestroyEntries()
{
    for (size_t i = 0; i < m_entryCount; ++i)
        DestroyEntry(m_entries[i]);
    m_entryCount = 0;
}

bool TargetSet::Build(int32_t layout)
{
    // Unsigned, so that a negative number is refused as well.
    if (m_row == nullptr || static_cast<uint32_t>(layout) >= static_cast<uint32_t>(m_row->layoutCount))
        return false;
    TargetEntry* old[kMaxEntries];
    size_t oldCount = m_entryCount;
    for (size_t i = 0; i < m_entryCount; ++i)
        old[i] = m_entries[i];
    m_entryCount = 0;
    const TargetLayout& chosen = m_row->layouts[layout];
    for (int32_t i = 0; i < chosen.entryCount && m_entryCount < kMaxEntries; ++i) {
        const TargetLayoutEntry& e = chosen.entries[i];
        if (static_cast<uint32_t>(e.partIndex) >= static_cast<uint32_t>(m_row->partCount))
            continue;
        TargetEntry* entry = NewEntry();
        if (entry == nullptr)
            continue;
        entry->partIndex = e.partIndex;
        entry->part = &m_row->parts[e.partIndex];
        entry->primary = e.primary != 0;
        entry->reactionCode = e.reactionCode;
        entry->altReactionCode = e.altReactionCode;
        m_entries[m_entryCount++] = entry;
        // Lock progress moves over from the first old entry of the same part.
        for (size_t at = 0; at < oldCount; ++at) {
            TargetEntry* previous = old[at];
            if (previous->partIndex != e.partIndex)
                continue;
            entry->targetCircle = previous->targetCircle;
            entry->slowCircle = previous->slowCircle;
            for (TargetEntryCircle* circle : {entry->targetCircle, entry->slowCircle})
                if (circle != nullptr)
                    circle->AttachEntry(entry);
            previous->targetCircle = previous->slowCircle = nullptr;
            DestroyEntry(previous);
            for (size_t k = at + 1; k < oldCount; ++k)
                old[k - 1] = old[k];
            --oldCount;
            break;
        }
    }
    for (size_t i = 0; i < oldCount; ++i)
        DestroyEntry(old[i]);
    return true;
}

bool TargetSet::Setup(int32_t layout)
{
    const GhostTargetRow* defaultRow = GhostTargetData::GetInstance()->GetDefaultRow();
    if (static_cast<uint32_t>(layout) >= static_cast<uint32_t>(defaultRow->layoutCount))
        return false;
    DestroyEntries();
    m_row = defaultRow;
    m_layout = layout;
    Build(layout);
    m_fixed = true;
    return true;
}

bool TargetSet::SelectLayout(int32_t layout)
{
    if (m_fixed || layout == m_layout || !Build(layout))
        return false;
    m_layout = layout;
    return true;
}

bool TargetSet::SetMarker(int32_t joint, const Math::Vector4& offset)
{
    ClearMarker();
    m_markerPart.joint = joint;
    m_markerPart.offset = offset;
    m_marker = MakeMarker(&m_markerPart);
    return true;
}

bool TargetSet::SetMarkerFromFirstEntry()
{
    if (m_entryCount == 0)
        return false;
    const TargetPart* first = m_entries[0]->part;
    return SetMarker(first->joint, first->offset);
}

void TargetSet::ClearMarker()
{
    DestroyEntry(m_marker);
    m_marker = nullptr;
}

bool TargetSet::IsPartLocked(int32_t partIndex) const
{
    for (size_t i = 0; i < m_entryCount; ++i) {
        if (m_entries[i]->partIndex == partIndex && m_entries[i]->IsLockedOn())
            return true;
    }
    return false;
}

}  // namespace Game::Battle
