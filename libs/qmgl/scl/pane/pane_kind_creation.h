// The creation every sized pane kind shares: one block from the arena (the
// kind object, its matrices and strings), the kind constructed in it with
// (arena, block, ownStorage), then self-owned, sized and counted once. Kinds
// befriend CreateSizedPane when their constructor is private.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/scl/container/layout_arena.h"
#include "qmgl/scl/pane/pane_block.h"
#include "qmgl/scl/pane/pane_factory.h"
#include "qmgl/scl/pane/pane_records.h"

namespace qmgl::scl {

// Null when the arena is missing or has no memory.
template <class Kind>
Kind* CreateSizedPane(LayoutArena* arena, const char* name, const char* userString, int16_t width, int16_t height,
                      bool ownStorage)
{
    if (arena == nullptr)
        return nullptr;
    S_PANE_BLOCK block{};
    if (!AllocatePaneBlock(arena, sizeof(Kind), name, userString, &block))
        return nullptr;
    Kind* pane = new (block.object) Kind(*arena, block, ownStorage);
    pane->SetFlags(kPaneSelfOwned, true);
    pane->SetSize(width, height);
    pane->SetReferenceCount(1);
    return pane;
}

// The kind-table creator of a sized kind: the size pair of the parameters.
template <class Kind>
CPane* CreateSizedPaneForFactory(CPaneFactory* factory, const char* name, const char* userString,
                                 const S_PANE_CREATE_PARAMS& params, bool ownStorage)
{
    if (factory == nullptr)
        return nullptr;
    return Kind::Create(factory->GetArena(), name, userString, static_cast<int16_t>(params.GetWidth()),
                        static_cast<int16_t>(params.GetHeight()), ownStorage);
}

}  // namespace qmgl::scl
