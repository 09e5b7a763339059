// The pane factory: turns a pane kind (0-14) into a call of that kind's
// creator, marks the new pane with the factory's mode, and duplicates
// panes (a package pane as the template of run-time copies).
//
// Kinds register themselves in a table of 15 slots: a creator, optionally a
// routine that derives a copy's creation parameters from the source, and
// optionally a routine that copies the kind's own settings onto a copy. An
// empty slot yields null, like a kind above 14.
//
// Thread rules: a factory record lives on the stack of one build on the
// thread that owns the layout. The kind table is filled before layouts are
// built (tests swap entries on their own thread).
#pragma once
#include <cstdint>
#include <cstring>

namespace qmgl {
class CGraphicsDevice;
}

namespace qmgl::scl {

class CAllocatorHolder;
class CFontSystem;
class CLayout;
class CLayoutSystem;
class CPane;
class CPaneFactory;
struct LayoutArena;

// Creation parameters, read according to the kind: width (u16) at 0 and
// height (u16) at 2 for every kind but 8; kind 2 reads bytes 4 and 5, kind
// 9 byte 4; kind 8 reads a u64 at 0, a u32 at 8, a u64 at 16, a u32 at 24.
struct S_PANE_CREATE_PARAMS {
    alignas(8) uint8_t bytes[32];

    static S_PANE_CREATE_PARAMS FromSize(uint16_t width, uint16_t height)
    {
        S_PANE_CREATE_PARAMS params{};
        std::memcpy(params.bytes, &width, sizeof(width));
        std::memcpy(params.bytes + 2, &height, sizeof(height));
        return params;
    }
    uint16_t GetWidth() const
    {
        uint16_t width = 0;
        std::memcpy(&width, bytes, sizeof(width));
        return width;
    }
    uint16_t GetHeight() const
    {
        uint16_t height = 0;
        std::memcpy(&height, bytes + 2, sizeof(height));
        return height;
    }
};

using PaneCreator = CPane* (*)(CPaneFactory* factory, const char* name, const char* userString,
                               const S_PANE_CREATE_PARAMS& params, bool ownStorage);
// Fills the creation parameters of a copy of `source` (the size pair is already there).
using PaneDuplicateParams = void (*)(const CPane& source, S_PANE_CREATE_PARAMS* params);
// Copies the kind's own settings of `source` onto `copy`; false fails the duplicate.
using PaneCopyKindData = bool (*)(CPaneFactory* factory, CPane* copy, const CPane& source, CLayout* targetLayout,
                                  CAllocatorHolder* holder);

struct S_PANE_KIND_ENTRY {
    PaneCreator create = nullptr;
    PaneDuplicateParams duplicateParams = nullptr;
    PaneCopyKindData copyKindData = nullptr;
};

// Installs the entry of `kind` (0-14) and returns the previous one; other
// kinds are ignored (an empty entry comes back).
S_PANE_KIND_ENTRY SetPaneKindEntry(int32_t kind, const S_PANE_KIND_ENTRY& entry);

class CPaneFactory {
public:
    void Init(CLayoutSystem* layoutSystem, LayoutArena* arena, CFontSystem* fontSystem, int32_t mode);
    // Mode -1, pointers null.
    void Reset();

    // Null for a kind above 14 or without a creator, and for kind 8 (a mesh
    // pane needs its parameters). Kind 2 gets text values 1 and 1, kind 9 0.
    CPane* CreatePaneWithSize(int32_t kind, const char* name, const char* userString, uint16_t width,
                              uint16_t height, bool ownStorage);
    // A pane of the source's kind, size and storage kind named `name`, with
    // its transform, flags, colours, user property and (with copyCurves)
    // clones of its curves, plus the kind's own settings. Storage for the
    // source's child and track counts comes from `holder`. Null, with the
    // source untouched, when any step fails.
    CPane* DuplicatePane(CAllocatorHolder* holder, const CPane* source, CLayout* targetLayout, const char* name,
                         bool copyCurves);
    // The part of a duplicate that every kind shares.
    bool CopyPaneCommon(CPane* copy, const CPane& source, CAllocatorHolder* holder, bool copyCurves);

    CLayoutSystem* GetLayoutSystem() const { return m_layoutSystem; }
    LayoutArena* GetArena() const { return m_arena; }
    CFontSystem* GetFontSystem() const { return m_fontSystem; }
    int32_t GetMode() const { return m_mode; }
    // The device kinds that own render targets make them on: the one set
    // here (Init and Reset clear it), else the layout system's; null: none.
    void SetDevice(CGraphicsDevice* device) { m_device = device; }
    CGraphicsDevice* GetDevice() const;
    uint8_t GetTextFlag() const { return m_textFlag; }
    void SetTextFlag(uint8_t flag) { m_textFlag = flag; }

private:
    CLayoutSystem* m_layoutSystem = nullptr;
    LayoutArena* m_arena = nullptr;
    CFontSystem* m_fontSystem = nullptr;
    CGraphicsDevice* m_device = nullptr;
    int32_t m_mode = -1;
    uint8_t m_textFlag = 0;
};

// Calls the creator of `kind`; on success sets kPaneFactoryMode when the
// factory's mode is 1 and clears it otherwise. Null for a kind outside 0-14,
// an empty slot or a failed creation.
CPane* CreatePaneByKind(CPaneFactory* factory, int32_t kind, const char* name, const char* userString,
                        const S_PANE_CREATE_PARAMS& params, bool ownStorage);

}  // namespace qmgl::scl
