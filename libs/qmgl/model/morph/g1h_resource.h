// CG1HResource: a G1H file's morph sets (one per G1HP entry) and the part
// table that groups them, with the private vertex-buffer copies a model
// needs when morphing writes into its buffers.
//
// File: "_H1G" (the word "G1H_"), versions "0200", "1200" (one more header
// word) and "2200" (that word and a part table after the offsets), the file
// size at 8, the header size at 12 and the entry count n at 14, then n
// entry offsets padded to 16 bytes and the entries: a 20-byte G1HP header
// ("PH1G", "0100", used size, layout index at 14, target count at 16) and
// the body LoadMorphSet reads, followed by entry size - used size bytes.
//
// Refused besides short reads and bad magics or versions: more than 128
// entries, entry offsets that do not ascend (an entry's size would be
// negative), and an entry whose used size exceeds its entry size.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/model/g1m/g1m_records.h"

namespace qmgl {

class CG1MModel;
class CGraphicsDevice;
class CInputStream;
class CMorphSet;
class IG1MLoadCallbacks;
class IMemoryAllocator;

constexpr uint32_t kG1HMaxEntries = 128;

class CG1HResource final : public CResource {
public:
    void Destroy() override;

    // A package lets go of its shapes on the render side while the models
    // bound to them drop theirs on the update side: the count changes
    // atomically, and the thread that drops the last reference destroys it.
    uint32_t ReleaseReference() override;
    void AddReference();

    int32_t GetEntryCount() const { return m_entryCount; }
    CMorphSet* GetEntry(int32_t i) const { return i >= 0 && i < m_entryCount ? m_entries[i] : nullptr; }
    uint16_t GetPartCount() const { return m_partCount; }
    const uint16_t* GetPartSizes() const { return m_partSizes; }
    const uint16_t* GetPartStarts() const { return m_partStarts; }

    // Binds every morph set to the model in entry order; false at the first failure.
    bool Bind(CG1MModel* model, IG1MLoadCallbacks* callbacks);
    // A copy of the model's vertex-buffer table whose deformed buffers are
    // made anew (the others referenced); with the no-copy flag nothing is
    // made anew. Null on failure.
    S_G1M_BUFFER_TABLE* CopyMorphTargetBuffers(const CG1MModel* model) const;
    // Releases every buffer of such a table and frees it.
    void ReleaseBufferCopy(S_G1M_BUFFER_TABLE* table) const;
    // The same for the table the model holds, which is then null.
    void ReleaseModelBufferCopy(CG1MModel* model) const;

private:
    friend CG1HResource* LoadG1H(CInputStream* stream, CG1MModel* base, CGraphicsDevice* device,
                                 IMemoryAllocator* allocator, IG1MLoadCallbacks* callbacks, bool noCopy);
    CG1HResource() = default;
    ~CG1HResource() override = default;

    IMemoryAllocator* m_allocator = nullptr;
    CGraphicsDevice* m_device = nullptr;
    CMorphSet** m_entries = nullptr;
    int32_t m_entryCount = 0;
    uint16_t m_partCount = 0;
    uint16_t* m_partSizes = nullptr;
    uint16_t* m_partStarts = nullptr;
};

// Null, with everything released, on any failure. A null allocator is the
// engine context's.
CG1HResource* LoadG1H(CInputStream* stream, CG1MModel* base, CGraphicsDevice* device, IMemoryAllocator* allocator,
                      IG1MLoadCallbacks* callbacks, bool noCopy);

}  // namespace qmgl
