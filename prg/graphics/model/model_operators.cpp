// The per-model operators: clock, wind, cloth node values.
#include "graphics/model/model_operators.h"

#include <cmath>
#include <cstring>

#include "qmgl/cloth/part/cloth_nuno1_part.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/camera.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace Graphics {
namespace {

// The set's lists whose parts carry mesh vertices.
constexpr uint32_t kSpringSheetList = 0;
constexpr uint32_t kVertexSheetList = 2;
// Bit 15 of a mesh part's index field is not part of the list index.
constexpr uint16_t kClothIndexMask = 0x7FFF;
// The wind state a model starts with: no gusts, unit times, still.
constexpr qmgl::S_WIND_PARAMS kModelWindParams{0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f};

const qmgl::CCamera* DefaultActiveView()
{
    static const qmgl::CCamera view;
    return &view;
}

ActiveViewProvider g_activeViewProvider = &DefaultActiveView;

// The time parameter's current value; false when the set has no such
// parameter or it does not hold four floats inline.
bool ReadTimeParameter(const qmgl::CShaderParameterSet* set, float out[4])
{
    if (set == nullptr || set->GetParameterCount() <= kTimeParameter)
        return false;
    const qmgl::S_SHADER_PARAMETER& record = set->Records()[kTimeParameter];
    if (record.sourceMode != qmgl::kSourceInline && record.sourceMode != qmgl::kSourceNone)
        return false;
    std::memcpy(out, record.value, sizeof(float) * 4);
    return true;
}

// The part's node values: spring and vertex sheets keep their current
// positions; any other part carries none.
bool PartNodes(qmgl::CClothPart* part, uint32_t* count, const Math::Vector4** values)
{
    if (auto* sheet = dynamic_cast<qmgl::CClothNuno1Part*>(part)) {
        *count = sheet->GetNodeCount();
        *values = sheet->GetPositions();
        return true;
    }
    if (auto* sheet = dynamic_cast<qmgl::CClothNunvPart*>(part)) {
        *count = sheet->GetNodeCount();
        *values = sheet->GetPositions();
        return true;
    }
    return false;
}

// One list entry per part of `list`; false when an allocation fails (what
// was made stays in *out for the caller's release).
bool CopyList(const qmgl::CClothSet* set, uint32_t list, qmgl::IMemoryAllocator* allocator,
              const qmgl::S_ALLOCATION_TAG* tag, ClothNodeList** out, uint32_t* outCount)
{
    const uint32_t parts = set->GetCount(list);
    if (parts == 0)
        return true;
    auto* entries = static_cast<ClothNodeList*>(
        allocator->AllocateAlignedCleared(sizeof(ClothNodeList) * static_cast<uint64_t>(parts), 16, tag));
    if (entries == nullptr)
        return false;
    *out = entries;
    *outCount = parts;
    for (uint32_t i = 0; i < parts; ++i) {
        uint32_t count = 0;
        const Math::Vector4* values = nullptr;
        if (!PartNodes(set->GetPart(list, i), &count, &values) || count == 0 || values == nullptr)
            continue;
        auto* copy = static_cast<Math::Vector4*>(
            allocator->AllocateAligned(sizeof(Math::Vector4) * static_cast<uint64_t>(count), 16, tag));
        if (copy == nullptr)
            return false;
        std::memcpy(copy, values, sizeof(Math::Vector4) * count);
        entries[i].count = count;
        entries[i].values = copy;
    }
    return true;
}

void FreeList(qmgl::IMemoryAllocator* allocator, ClothNodeList* list, uint32_t count)
{
    if (list == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i)
        allocator->Free(list[i].values);
    allocator->Free(list);
}

}  // namespace

void TimerOperator::Advance(float dt)
{
    if (enabled && running)
        time += dt * speed;
}

void TimerOperator::Begin(qmgl::CShaderParameterSet* set)
{
    float current[4];
    if (!ReadTimeParameter(set, current))
        return;
    std::memcpy(saved, current, sizeof(saved));
    const float period = current[2];
    // A period that is not positive has no cycle to count.
    if (!enabled || !(period > 0.0f))
        return;
    const float cycles = std::floor(time / period);
    const float phase = time - cycles * period;
    set->SetVector4(kTimeParameter, phase, cycles, period, 0.0f);
}

void TimerOperator::End(qmgl::CShaderParameterSet* set) const
{
    float current[4];
    if (!ReadTimeParameter(set, current))
        return;
    set->SetVector4(kTimeParameter, saved[0], saved[1], saved[2], saved[3]);
}

void WindResponse::Update(float windStrength, const float direction[4], float /*dt*/, const qmgl::CCamera* activeView)
{
    strength = windStrength;
    view = activeView;
    const float x = direction[0];
    const float y = direction[1];
    const float z = direction[2];
    const float length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        vector[0] = vector[1] = vector[2] = vector[3] = 0.0f;
        return;
    }
    vector[0] = x / length;
    vector[1] = y / length;
    vector[2] = z / length;
    vector[3] = 0.0f;
}

void SetActiveViewProvider(ActiveViewProvider provider)
{
    g_activeViewProvider = provider != nullptr ? provider : &DefaultActiveView;
}

const qmgl::CCamera* GetActiveView()
{
    return g_activeViewProvider();
}

WindOperator::WindOperator()
{
    wind.SetParams(kModelWindParams);
}

void WindOperator::Update(float dt)
{
    wind.Update(dt);
    response.Update(wind.GetPower(), wind.GetDirection(), dt, GetActiveView());
}

bool ClothOperator::CopyFrom(const qmgl::CClothSet* set, qmgl::IMemoryAllocator* from,
                             const qmgl::S_ALLOCATION_TAG* tag)
{
    Release();
    if (set == nullptr || from == nullptr)
        return true;
    allocator = from;
    if (!CopyList(set, kSpringSheetList, from, tag, &first, &firstCount) ||
        !CopyList(set, kVertexSheetList, from, tag, &second, &secondCount)) {
        Release();
        return false;
    }
    return true;
}

void ClothOperator::Release()
{
    if (allocator != nullptr) {
        FreeList(allocator, first, firstCount);
        FreeList(allocator, second, secondCount);
    }
    first = second = nullptr;
    firstCount = secondCount = 0;
    allocator = nullptr;
}

const ClothNodeList* ClothOperator::Find(uint16_t indexField) const
{
    const uint32_t index = indexField & kClothIndexMask;
    if (index < kSecondClothListBase)
        return index < firstCount ? &first[index] : nullptr;
    const uint32_t entry = index - kSecondClothListBase;
    return entry < secondCount ? &second[entry] : nullptr;
}

void ClothOperator::Begin(uint8_t drawKind, uint16_t indexField, ClothNodeBlock* block) const
{
    if (drawKind != kClothMeshDrawKind || block == nullptr)
        return;
    const ClothNodeList* list = Find(indexField);
    if (list == nullptr || list->values == nullptr || list->count > block->capacity || block->rows == nullptr)
        return;
    std::memcpy(block->rows, list->values, sizeof(Math::Vector4) * list->count);
    block->changed = true;
    const uint32_t end = block->changedFirst + block->changedCount;
    if (block->changedCount == 0) {
        block->changedFirst = 0;
        block->changedCount = list->count;
    } else {
        block->changedFirst = 0;
        block->changedCount = end > list->count ? end : list->count;
    }
}

}  // namespace Graphics
