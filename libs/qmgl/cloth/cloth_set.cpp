// Building and releasing a cloth set: one block for the record and the part
// lists, the parts built kind by kind through the registered creators, and
// the shared collider list. Any failure releases everything built so far.
#include "qmgl/cloth/cloth_set.h"

#include <cstring>
#include <new>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/gpu/cloth_gpu_solver.h"
#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_scratch_buffer.h"
#include "qmgl/cloth/strand/cloth_strand_object.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

constexpr uint64_t kListAlignment = 16;
constexpr uint32_t kVariantBits = 32;  // a part's variant mask covers variants mod 32
// The shared strand grid: a box of twice this half span around the model's origin.
constexpr float kStrandGridHalfSpan = 100.0f;
const Math::Vector4 kStrandGridOrigin{-100.0f, -100.0f, -100.0f, 0.0f};

ClothPartCreators& RegisteredCreators()
{
    static ClothPartCreators creators;
    return creators;
}

uint64_t AlignClothBlock(uint64_t v)
{
    return (v + kListAlignment - 1) / kListAlignment * kListAlignment;
}

// A cloth table {count, 4 bytes, entries}.
struct EntryTable {
    const uint8_t* table = nullptr;
    uint32_t entryBytes = 0;

    uint32_t Count() const
    {
        if (table == nullptr)
            return 0;
        uint32_t count;
        std::memcpy(&count, table, 4);
        return count;
    }
    const uint8_t* Entry(uint32_t i) const { return table + 8 + uint64_t{i} * entryBytes; }
};

}  // namespace

void SetClothPartCreators(const ClothPartCreators& creators)
{
    RegisteredCreators() = creators;
}

const ClothPartCreators& GetClothPartCreators()
{
    return RegisteredCreators();
}

// The build steps of Create, with access to the set's lists.
struct ClothSetBuilder {
    CClothSet* set;
    ClothModelLink* link;
    IModelAttachment* attachment;
    int32_t extraShapeSlots;
    bool doubleBuffering;
    bool registerMasks;

    bool Parts(uint32_t list, ClothPartCreator creator, const EntryTable& entries, bool registered, uint32_t bias)
    {
        CG1MModel* model = link->modelData;
        CG1MModel* parent = link->parent != nullptr ? link->parent->modelData : nullptr;
        for (uint32_t i = 0; i < entries.Count(); ++i) {
            CClothPart* part = creator != nullptr ? creator(set, entries.Entry(i), model, attachment, parent,
                                                            extraShapeSlots, doubleBuffering)
                                                  : nullptr;
            if (part == nullptr)
                return false;
            if (registered && registerMasks) {
                const uint32_t variants = model->GetVariantCount();
                for (uint32_t v = 0; v < variants; ++v) {
                    if (!model->HasVariantClothReference(v, i + bias))
                        part->SetVariantBits(1u << (v % kVariantBits));
                }
            }
            set->m_lists[list][set->m_counts[list]++] = part;
        }
        return true;
    }

    bool Strands(ClothStrandCreator creator, const EntryTable& entries)
    {
        const uint8_t* groups = link->modelData->GetCollisionShapeGroups();
        for (uint32_t i = 0; i < entries.Count(); ++i) {
            IClothStrandObject* strand = creator != nullptr ? creator(set, entries.Entry(i), groups, attachment) : nullptr;
            if (strand == nullptr)
                return false;
            set->m_lists[CClothSet::kStrandList][set->m_counts[CClothSet::kStrandList]++] = strand;
        }
        return true;
    }
};

bool CClothSet::HasCloth(const CG1MModel* model)
{
    if (model == nullptr)
        return false;
    for (uint32_t kind = 1; kind <= 5; ++kind) {
        if (EntryTable{model->GetCloth(kind), 0}.Count() != 0)
            return true;
    }
    return EntryTable{model->GetClothVertexSets(), 0}.Count() != 0 || EntryTable{model->GetClothSets(), 0}.Count() != 0;
}

CClothSet* CClothSet::Create(ClothModelLink* link, IModelAttachment* attachment, IMemoryAllocator* allocator,
                             int32_t extraShapeSlots, bool doubleBuffering, bool registerMasks, bool gpuPath)
{
    return Create(link, attachment, allocator, extraShapeSlots, doubleBuffering, registerMasks, gpuPath,
                  GetClothPartCreators());
}

CClothSet* CClothSet::Create(ClothModelLink* link, IModelAttachment* attachment, IMemoryAllocator* allocator,
                             int32_t extraShapeSlots, bool doubleBuffering, bool registerMasks, bool gpuPath,
                             const ClothPartCreators& creators)
{
    if (link == nullptr || link->modelData == nullptr)
        return nullptr;
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    CG1MModel* model = link->modelData;
    const EntryTable nuno1{model->GetCloth(1), kClothKind1RecordBytes};
    const EntryTable nuno2{model->GetCloth(2), kClothKind2RecordBytes};
    const EntryTable nuno3{model->GetCloth(3), kClothKind3RecordBytes};
    const EntryTable nuno4{model->GetCloth(4), kClothKind4RecordBytes};
    const EntryTable nuno5{model->GetCloth(5), kClothKind5GroupBytes};
    const EntryTable nunv{model->GetClothVertexSets(), kClothVertexSetRecordBytes};
    const EntryTable nuns{model->GetClothSets(), kClothSetRecordBytes};
    const uint64_t counts[kListCount] = {nuno1.Count(),
                                         nuno2.Count(),
                                         nunv.Count(),
                                         nuns.Count(),
                                         uint64_t{nuno3.Count()} + nuno5.Count(),
                                         nuno4.Count(),
                                         gpuPath ? uint64_t{nuno3.Count()} + nuno5.Count() : 0};
    uint64_t total = 0;
    for (uint64_t c : counts)
        total += c;
    if (total == 0)
        return nullptr;  // the model has no cloth

    // The record, then the arrays of lists 0-4, 6 and 5.
    static constexpr uint32_t kArrayOrder[kListCount] = {0, 1, 2, 3, 4, 6, 5};
    uint64_t offsets[kListCount] = {};
    uint64_t bytes = AlignClothBlock(sizeof(CClothSet));
    for (uint32_t list : kArrayOrder) {
        offsets[list] = bytes;
        bytes += AlignClothBlock(counts[list] * sizeof(CResource*));
    }
    auto* block = static_cast<uint8_t*>(allocator->AllocateAligned(bytes, kListAlignment, &kClothTag));
    if (block == nullptr)
        return nullptr;
    auto* set = new (block) CClothSet();
    set->InitHeader();
    set->m_allocator = allocator;
    set->m_link = link;
    for (uint32_t list = 0; list < kListCount; ++list)
        set->m_lists[list] = counts[list] != 0 ? reinterpret_cast<CResource**>(block + offsets[list]) : nullptr;

    ClothSetBuilder build{set, link, attachment, extraShapeSlots, doubleBuffering, registerMasks};
    bool ok = build.Parts(0, creators.nuno1, nuno1, true, 0) &&
              build.Parts(2, creators.nunv, nunv, true, kVertexSheetReferenceBias) &&
              build.Parts(1, creators.nuno2, nuno2, false, 0) && build.Parts(3, creators.nuns, nuns, false, 0) &&
              build.Parts(4, creators.nuno3, nuno3, false, 0) && build.Parts(4, creators.nuno5, nuno5, false, 0) &&
              build.Strands(creators.strand, nuno4);
    if (ok && gpuPath) {
        for (uint32_t i = 0; ok && i < set->m_counts[4]; ++i) {
            CResource* handle =
                creators.gpuHandle != nullptr
                    ? creators.gpuHandle(set, static_cast<CClothPart*>(set->m_lists[4][i]), creators.gpuDevice)
                    : nullptr;
            ok = handle != nullptr;
            if (ok)
                set->m_lists[kGpuList][set->m_counts[kGpuList]++] = handle;
        }
    }
    if (ok && (set->m_counts[4] != 0 || set->m_counts[kStrandList] != 0)) {
        set->m_colliderList = CClothColliderList::Create(kColliderListCapacity, allocator);
        ok = set->m_colliderList != nullptr;
        for (uint32_t i = 0; ok && i < set->m_counts[4]; ++i)
            static_cast<CClothPart*>(set->m_lists[4][i])->SetColliderList(set->m_colliderList);
        for (uint32_t i = 0; ok && i < set->m_counts[kStrandList]; ++i)
            static_cast<IClothStrandObject*>(set->m_lists[kStrandList][i])->SetColliderList(set->m_colliderList);
    }
    if (!ok) {
        Destroy(set);
        return nullptr;
    }
    return set;
}

void CClothSet::Destroy(CClothSet* set)
{
    if (set == nullptr)
        return;
    IMemoryAllocator* allocator = set->m_allocator;
    set->Release();
    set->~CClothSet();
    allocator->Free(set);
}

void CClothSet::InitHeader()
{
    m_allocator = nullptr;
    m_scratch = ClothScratchBuffer::GetInstance();
    m_scratchUsers = 0;
    m_modeBits = 0;
    for (uint32_t list = 0; list < kListCount; ++list) {
        m_counts[list] = 0;
        m_lists[list] = nullptr;
    }
    m_link = nullptr;
    m_strandGrid = nullptr;
    m_gpuSolver = nullptr;
    m_colliderList = nullptr;
}

void CClothSet::Construct()
{
    InitHeader();
}

void CClothSet::Release()
{
    for (uint32_t list = 0; list < kListCount; ++list) {
        for (uint32_t i = m_counts[list]; i-- > 0;) {
            CResource* entry = m_lists[list][i];
            m_lists[list][i] = nullptr;
            if (entry != nullptr)
                entry->ReleaseReference();
        }
        m_counts[list] = 0;
    }
    if (m_gpuSolver != nullptr)
        m_gpuSolver->ReleaseReference();
    m_gpuSolver = nullptr;
    if (m_strandGrid != nullptr)
        m_strandGrid->ReleaseReference();
    m_strandGrid = nullptr;
    if (m_colliderList != nullptr)
        m_colliderList->ReleaseReference();
    m_colliderList = nullptr;
    ReleaseScratchReference();
}

void CClothSet::SetAllocator(IMemoryAllocator* allocator)
{
    // The scratch buffer keeps the engine's allocator it took at creation: a
    // set's allocator may be an arena that is reset while the buffer lives on.
    m_allocator = allocator;
}

bool CClothSet::RequestScratch(uint32_t bytes)
{
    if (m_scratch == nullptr || !m_scratch->EnsureCapacity(bytes))
        return false;
    ++m_scratchUsers;
    return true;
}

void CClothSet::ReleaseScratch()
{
    if (m_scratchUsers > 0)
        --m_scratchUsers;
}

void CClothSet::ReleaseScratchReference()
{
    if (m_scratch != nullptr)
        m_scratch->Release();
    m_scratch = nullptr;
}

CResource* CClothSet::GetEntry(uint32_t list, uint32_t index) const
{
    return list < kListCount && index < m_counts[list] ? m_lists[list][index] : nullptr;
}

CClothPart* CClothSet::GetPart(uint32_t list, uint32_t index) const
{
    return list <= 4 ? static_cast<CClothPart*>(GetEntry(list, index)) : nullptr;
}

IClothStrandObject* CClothSet::GetStrand(uint32_t index) const
{
    return static_cast<IClothStrandObject*>(GetEntry(kStrandList, index));
}

bool CClothSet::SetPart(uint32_t list, uint32_t index, CResource* part)
{
    if (list >= kListCount || index >= m_counts[list])
        return false;
    if (part != nullptr)
        part->AddReference();
    CResource* old = m_lists[list][index];
    m_lists[list][index] = part;
    if (old != nullptr)
        old->ReleaseReference();
    return true;
}

void CClothSet::SetGpuSolver(CClothGpuSolver* solver)
{
    if (solver != nullptr)
        solver->AddReference();
    if (m_gpuSolver != nullptr)
        m_gpuSolver->ReleaseReference();
    m_gpuSolver = solver;
}

bool CClothSet::CreateStrandGrid(uint32_t cells)
{
    if (m_strandGrid != nullptr)
        m_strandGrid->ReleaseReference();
    m_strandGrid = CStrandVolumeGrid::Create(m_allocator);
    if (m_strandGrid == nullptr)
        return false;
    // The grid spans 200 units: n cells of 100 / (n / 2), halved as integers.
    const uint32_t half = cells / 2;
    const float cellSize = half != 0 ? kStrandGridHalfSpan / static_cast<float>(half) : 0.0f;
    if (half == 0 || !m_strandGrid->Initialize(kStrandGridOrigin, cellSize, cells, cells, cells)) {
        // A single cell would halve to 0 and give cells of infinite size.
        m_strandGrid->ReleaseReference();
        m_strandGrid = nullptr;
        return false;
    }
    return true;
}

}  // namespace qmgl
