#include "game/stage/stage_build.h"

#include <algorithm>
#include <map>
#include <new>
#include <string>
#include <string_view>

#include "character/collision/collision_data.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/data/name_index_table.h"
#include "qmx/math/random.h"
#include "game/stage/model/stage_model_node.h"
#include "system/resource/motion_package_resource.h"

namespace Stage {

namespace {

// Instance flag bits.
constexpr uint32_t kInstanceKindBits = 0x7F;     // become index word bits 24-30
constexpr uint32_t kInstanceRandomStart = 0x100;  // start the bound motion at once
constexpr float kFramesPerSecond = 60.0f;
// Marker kind values with a bit above bit 3 carry collision.
constexpr int32_t kMarkerShapeBits = 0xF;

struct RowRef {
    uint64_t ordinal;
    const StageModelNode* node;
    uint32_t row;
};
using RowsByName = std::multimap<std::string_view, RowRef>;

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// One length-prefixed piece of a name-index string block.
bool ReadPiece(const qmx::data::ByteRange& strings, uint32_t offset, std::string_view* out)
{
    if (offset >= strings.size)
        return false;
    const int8_t length = static_cast<int8_t>(strings.data[offset]);
    if (length < 0 || uint64_t{offset} + 1 + static_cast<uint64_t>(length) > strings.size)
        return false;
    *out = std::string_view(reinterpret_cast<const char*>(strings.data + offset + 1), static_cast<size_t>(length));
    return true;
}

// The name of package entry `entry` (prefix piece then suffix piece).
bool EntryName(const qmx::data::ByteRange& strings, uint64_t entry, std::string* out)
{
    if (strings.data == nullptr || entry > UINT32_MAX || entry * 4 + 4 > strings.size)
        return false;
    const uint8_t* at = strings.data + entry * 4;
    const uint32_t word = uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
    std::string_view prefix;
    std::string_view suffix;
    if (!ReadPiece(strings, word >> 16, &prefix) || !ReadPiece(strings, word & 0xFFFFu, &suffix))
        return false;
    out->assign(prefix).append(suffix);
    return true;
}

// The start frame of a random start: lo, or lo + min(hi - lo,
// truncate(r x (hi - lo + 1))) when lo is below hi.
float StartFrame(uint32_t flags)
{
    const uint32_t lo = (flags >> 16) & 0xFF;
    const uint32_t hi = (flags >> 24) & 0xFF;
    uint32_t frame = lo;
    if (lo < hi) {
        const float r = qmx::math::RandomFloat();
        const uint32_t span = hi - lo;
        const uint32_t step = static_cast<uint32_t>(r * static_cast<float>(span + 1));
        frame = lo + std::min(span, step);
    }
    return static_cast<float>(frame);
}

}  // namespace

StageContent::StageContent(qmgl::IMemoryAllocator* arena)
    : m_objects(arena), m_arena(arena), m_terrainCollision(CollisionSet::Empty())
{
}

StageContent::~StageContent()
{
    CollisionSet::Destroy(m_terrainCollision);
    m_terrainCollision = CollisionSet::Empty();
    // Objects point at their entries: they go first.
    m_objects.Clear();
    for (uint64_t j = 0; j < m_groupCount; ++j) {
        StageModelGroup& group = m_groups[j];
        if (group.block == nullptr)
            continue;
        for (uint64_t i = 0; i < group.block->count; ++i) {
            StageModelEntry& entry = group.block->Entries()[i];
            if (entry.HasModel() && entry.model.operations->destroy != nullptr)
                entry.model.operations->destroy(entry.model.model, entry.model.allocator);
            entry.~StageModelEntry();
        }
        group.allocator->Free(group.block);
    }
    if (m_groups != nullptr)
        m_arena->Free(m_groups);
}

void StageContent::Initialize(const StageBuildParams& params)
{
    BuildGroups(params);
    BindStaticRecords(params);
    if (params.package != nullptr && !BindPackage(params))
        return;
    m_objects.SetCollisionSource(params.collisionData, params.world, params.collisionOwner);
    m_collisionOwner = params.collisionOwner;
    if (params.collisionData != nullptr && !BindCollisionRuns(params))
        return;
    if (!BindMarkers())
        return;
    m_drawObject = params.terrain;
    if (params.terrain != nullptr && params.terrainHeightMap.resource != nullptr) {
        if (CollisionSet* set = CollisionSet::CreateHeightMap(m_arena, params.terrainHeightMap))
            m_terrainCollision = set;
    }
}

void StageContent::BuildGroups(const StageBuildParams& params)
{
    uint64_t count = 0;
    for (const StageModelNode* node = params.nodes; node != nullptr; node = node->GetNext())
        ++count;
    if (count == 0 || m_arena == nullptr)
        return;
    void* array = m_arena->AllocateAligned(count * sizeof(StageModelGroup), alignof(StageModelGroup), nullptr);
    if (array == nullptr)
        return;
    m_groups = static_cast<StageModelGroup*>(array);
    m_groupCount = count;
    uint64_t j = 0;
    for (const StageModelNode* node = params.nodes; node != nullptr; node = node->GetNext(), ++j) {
        StageModelGroup* group = new (&m_groups[j]) StageModelGroup();
        group->node = node;
        group->allocator = m_arena;
        const uint64_t n = node->InstanceTable().rowCount;
        if (n == 0)
            continue;
        void* block = m_arena->AllocateAligned(sizeof(StageModelGroupBlock) + n * sizeof(StageModelEntry),
                                               alignof(StageModelEntry), nullptr);
        if (block == nullptr)
            continue;  // the stage works without this group
        group->block = static_cast<StageModelGroupBlock*>(block);
        group->block->ordinal = j;
        group->block->count = n;
        group->block->node = node;
        StageModelEntry* entries = group->block->Entries();
        for (uint64_t i = 0; i < n; ++i) {
            StageModelEntry& entry = *new (&entries[i]) StageModelEntry();
            const uint32_t row = static_cast<uint32_t>(i);
            entry.transform = node->GetTransform(row);
            const StageModelNode::InstanceRow instance = node->GetInstanceRow(row);
            if (instance.record == nullptr)
                continue;
            entry.indexWord = row | ((instance.record->flags & kInstanceKindBits) << 24);
            const StageModelNode::ModelRow model = node->GetModelRow(instance.record->modelRow);
            if (model.record == nullptr)
                continue;
            if (model.record->modelIndex < 0) {
                entry.indexWord |= kEntryMarkerBit;
                entry.marker = node->GetMarkerRecord(model.row);
                continue;
            }
            const StageModelResourcePair* pair = node->GetModelPair(model.record);
            if (pair == nullptr || pair->model == nullptr || params.createModel == nullptr)
                continue;
            StageModelHolder holder;
            if (!params.createModel(&holder, m_arena, pair->model, pair->texture) || holder.model == nullptr ||
                holder.operations == nullptr)
                continue;
            entry.model = holder;
            const StageModelOperations& ops = *holder.operations;
            if (ops.prepareFrame != nullptr)
                ops.prepareFrame(holder.model);
            if (ops.setWorldMatrix != nullptr)
                ops.setWorldMatrix(holder.model, ScaledTransform(entry.transform));
            if (ops.update != nullptr)
                ops.update(holder.model, 0.0f);
        }
    }
}

StageModelEntry* StageContent::EntryOf(uint64_t ordinal, const StageModelNode* node, uint32_t instanceRow) const
{
    if (ordinal >= m_groupCount)
        return nullptr;
    const StageModelNode::InstanceRow instance = node->GetInstanceRow(instanceRow);
    if (instance.record == nullptr)
        return nullptr;
    return m_groups[ordinal].Entry(instance.record->entryIndex & kEntryIndexMask);
}

StageObject* StageContent::ObjectFor(StageModelEntry* entry)
{
    if (entry->owner != nullptr)
        return entry->owner;
    return m_objects.CreateDynamicObject(entry);
}

void StageContent::BindStaticRecords(const StageBuildParams& params)
{
    const StageObjectRecord* records = m_objects.GetRecords();
    for (uint64_t r = 0; r < m_objects.GetRecordCount(); ++r) {
        const char* name = records[r].instanceName;
        if (name == nullptr)
            continue;
        uint64_t ordinal = 0;
        for (const StageModelNode* node = params.nodes; node != nullptr; node = node->GetNext(), ++ordinal) {
            const StageModelNode::InstanceRow instance = node->FindInstanceByName(name);
            if (instance.record == nullptr)
                continue;
            StageModelEntry* entry = EntryOf(ordinal, node, instance.row);
            if (entry != nullptr && entry->owner == nullptr) {
                StageObject* object = m_objects.CreateStaticObject(&records[r], entry);
                if (object != nullptr)
                    m_objects.CreateMotionObject(object, node->GetRowName(instance.record->modelRow), nullptr);
            }
            break;
        }
    }
}

bool StageContent::BindPackage(const StageBuildParams& params)
{
    const System::MotionPackageResource* package = params.package;
    RowsByName rows;
    uint64_t ordinal = 0;
    for (const StageModelNode* node = params.nodes; node != nullptr; node = node->GetNext(), ++ordinal) {
        for (uint32_t row = 0; row < node->ModelTable().rowCount; ++row) {
            const std::string_view name = node->GetRowName(row);
            if (!name.empty())
                rows.emplace(name, RowRef{ordinal, node, row});
        }
    }
    const qmx::data::NameIndexTable& index = package->GetNameIndex();
    const qmx::data::ByteRange strings = qmx::data::NameIndexTable::GetDataAfterSlots(index);
    std::string name;
    std::string remembered;
    bool haveRemembered = false;
    for (uint64_t k = 0; k < package->GetAnimationCount(); ++k) {
        const size_t dot = EntryName(strings, k, &name) ? name.find('.') : std::string::npos;
        if (dot == std::string::npos) {
            haveRemembered = false;
            continue;
        }
        const std::string_view prefix(name.data(), dot);
        if (haveRemembered && prefix == remembered)
            continue;
        remembered.assign(prefix);
        haveRemembered = true;
        const bool tilde = !prefix.empty() && prefix.back() == '~';
        const std::string_view compare = tilde ? prefix.substr(0, prefix.size() - 1) : prefix;
        RowsByName::const_iterator it = rows.lower_bound(compare);
        if (it == rows.end() || (tilde ? !StartsWith(it->first, compare) : it->first != compare))
            continue;
        for (; it != rows.end() && StartsWith(it->first, compare); ++it) {
            const RowRef& ref = it->second;
            const StageModelNode::ModelRow model = ref.node->GetModelRow(ref.row);
            uint32_t first = 0;
            uint32_t end = 0;
            if (model.record == nullptr || !ref.node->GetInstanceRange(model.record, &first, &end))
                continue;
            for (uint32_t i = first; i < end; ++i) {
                StageModelEntry* entry = EntryOf(ref.ordinal, ref.node, i);
                if (entry == nullptr)
                    continue;
                StageObject* object = ObjectFor(entry);
                if (object == nullptr)
                    return false;  // the arena is full: the build stops here
                if (object->motion == nullptr || object->motion->GetPackage() != nullptr)
                    m_objects.CreateMotionObject(object, it->first, package);
                else
                    object->motion->SetPackage(package);
                const StageModelNode::InstanceRow instance = ref.node->GetInstanceRow(i);
                if (object->motion != nullptr && (instance.record->flags & kInstanceRandomStart) != 0)
                    object->motion->Start(static_cast<int32_t>(k), StartFrame(instance.record->flags) / kFramesPerSecond,
                                          1.0f);
            }
        }
    }
    return true;
}

bool StageContent::BindCollisionRuns(const StageBuildParams& params)
{
    const Collision::CollisionData* data = params.collisionData;
    const Collision::CollisionEntry* run = data->entries;
    const Collision::CollisionEntry* last = data->entries + data->entryCount;
    while (run != nullptr && run < last) {
        const Collision::CollisionEntry* runEnd = data->FindRunEnd(run);
        if (runEnd <= run || runEnd > last)
            runEnd = run + 1;
        uint32_t length = 0;
        const char* text = data->GetEntryName(run, &length);
        if (text != nullptr) {
            const std::string_view name(text, length);
            uint64_t ordinal = 0;
            for (const StageModelNode* node = params.nodes; node != nullptr; node = node->GetNext(), ++ordinal) {
                const StageModelNode::ModelRow model = node->FindModelRowByName(name);
                if (model.record == nullptr)
                    continue;
                uint32_t first = 0;
                uint32_t end = 0;
                if (node->GetInstanceRange(model.record, &first, &end)) {
                    const CollisionSet* shared = nullptr;
                    for (uint32_t i = first; i < end; ++i) {
                        StageModelEntry* entry = EntryOf(ordinal, node, i);
                        if (entry == nullptr)
                            continue;
                        StageObject* object = ObjectFor(entry);
                        if (object == nullptr)
                            return false;
                        m_objects.AttachCollisionRun(object, run, runEnd, shared);
                        if (shared == nullptr && !object->collision->IsEmpty())
                            shared = object->collision;
                    }
                }
                break;
            }
        }
        run = runEnd;
    }
    return true;
}

bool StageContent::BindMarkers()
{
    for (uint64_t j = 0; j < m_groupCount; ++j) {
        const StageModelGroup& group = m_groups[j];
        for (uint64_t i = 0; i < group.Count(); ++i) {
            StageModelEntry* entry = group.Entry(i);
            if (!entry->IsMarker() || entry->owner != nullptr || entry->marker == nullptr)
                continue;
            if ((static_cast<int32_t>(entry->marker->kind) & ~kMarkerShapeBits) == 0)
                continue;
            StageObject* object = m_objects.CreateDynamicObject(entry);
            if (object == nullptr)
                return false;
            m_objects.AttachMarkerCollision(object, entry->marker);
        }
    }
    return true;
}

void StageContent::Activate()
{
    m_objects.ActivateAll();
    qmgl::CCollisionWorld* world = m_objects.GetCollisionWorld();
    // The height map keeps the placement its data gives it.
    if (world != nullptr && !m_terrainCollision->IsEmpty())
        m_terrainCollision->CreateBodies(world, m_collisionOwner, nullptr);
}

void StageContent::Deactivate()
{
    m_objects.DeactivateAll();
    m_terrainCollision->RemoveBodies();
}

}  // namespace Stage
