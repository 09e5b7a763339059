#include "qmgl/effect/module/texture_anim_controller.h"

#include <cmath>

#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

// State field offsets (the state may sit unaligned in a draw command).
constexpr uint32_t kAnimStateStartAt = 0;
constexpr uint32_t kAnimStatePositionAt = 4;
constexpr uint32_t kAnimStateDurationAt = 8;
constexpr uint32_t kAnimStateElapsedAt = 12;

constexpr float kAnimWholeTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};

uint32_t AnimCellCount(const void* controller)
{
    return LoadField<uint32_t>(controller, kTextureAnimCellCountAt);
}

float AnimRate(const void* controller)
{
    return LoadField<float>(controller, kTextureAnimRateAt);
}

// n x r of a tick controller; 0 when it cannot be evaluated.
float AnimTickSpan(const void* controller)
{
    return static_cast<float>(AnimCellCount(controller)) * AnimRate(controller);
}

void CopyAnimCell(const void* controller, float* out, uint32_t index)
{
    const uint32_t count = AnimCellCount(controller);
    if (count == 0) {
        // No cells to evaluate: the whole texture instead of a division by 0.
        for (int i = 0; i < 4; ++i)
            out[i] = kAnimWholeTexture[i];
        return;
    }
    if (index >= count)
        index = count - 1;
    const uint32_t at = kTextureAnimCellsAt + index * kTextureAnimCellBytes;
    for (uint32_t i = 0; i < 4; ++i)
        out[i] = LoadField<float>(controller, at + 4 * i);
}

uint32_t WrapAnimValue(const void* controller, uint32_t value)
{
    const uint32_t count = AnimCellCount(controller);
    return count == 0 ? 0 : value % count;
}

// Kinds 0, 1, 2 and 4: start := v mod n; position := float(start).
void StartAtCell(const void* controller, void* state, uint32_t value)
{
    if (AnimCellCount(controller) == 0)
        return;
    const uint32_t start = WrapAnimValue(controller, value);
    StoreField(state, kAnimStateStartAt, start);
    StoreField(state, kAnimStatePositionAt, static_cast<float>(start));
}

void KeepPosition(const void*, void*) {}

float SamePosition(const void*, float position, uint32_t, float, float)
{
    return position;
}

void GetIndexedCell(const void* controller, float* out, uint32_t index, float)
{
    CopyAnimCell(controller, out, index);
}

// Kind 1: fmod(start + time x r, n).
float FlipByTimePosition(const void* controller, float position, uint32_t start, float time, float)
{
    const uint32_t count = AnimCellCount(controller);
    if (count == 0)
        return position;
    return std::fmod(static_cast<float>(start) + time * AnimRate(controller), static_cast<float>(count));
}

void FlipByTimeAdvance(const void* controller, void* state)
{
    const float position = LoadField<float>(state, kAnimStatePositionAt);
    StoreField(state, kAnimStatePositionAt,
               FlipByTimePosition(controller, position, LoadField<uint32_t>(state, kAnimStateStartAt),
                                  LoadField<float>(state, kAnimStateElapsedAt), 0.0f));
}

// Kind 2: fmod(start + time x r / duration, n).
float FlipByNormalizedTimePosition(const void* controller, float position, uint32_t start, float time,
                                   float duration)
{
    const uint32_t count = AnimCellCount(controller);
    if (count == 0)
        return position;
    return std::fmod(static_cast<float>(start) + time * AnimRate(controller) / duration, static_cast<float>(count));
}

void FlipByNormalizedTimeAdvance(const void* controller, void* state)
{
    const float position = LoadField<float>(state, kAnimStatePositionAt);
    StoreField(state, kAnimStatePositionAt,
               FlipByNormalizedTimePosition(controller, position, LoadField<uint32_t>(state, kAnimStateStartAt),
                                            LoadField<float>(state, kAnimStateElapsedAt),
                                            LoadField<float>(state, kAnimStateDurationAt)));
}

// Kind 3 counts ticks: each cell lasts r ticks, one tick per advance.
float FlipByTicksPosition(const void* controller, float position, uint32_t, float, float)
{
    const float span = AnimTickSpan(controller);
    return span == 0.0f ? position : std::fmod(position + 1.0f, span);
}

void FlipByTicksAdvance(const void* controller, void* state)
{
    const float position = LoadField<float>(state, kAnimStatePositionAt);
    StoreField(state, kAnimStatePositionAt, FlipByTicksPosition(controller, position, 0, 0.0f, 0.0f));
}

void FlipByTicksStart(const void* controller, void* state, uint32_t value)
{
    const float span = AnimTickSpan(controller);
    if (span == 0.0f)
        return;
    const uint32_t start = TextureAnimCellIndex(std::fmod(static_cast<float>(value) * AnimRate(controller), span));
    StoreField(state, kAnimStateStartAt, start);
    StoreField(state, kAnimStatePositionAt, static_cast<float>(start));
}

void FlipByTicksCell(const void* controller, float* out, uint32_t index, float)
{
    const float rate = AnimRate(controller);
    CopyAnimCell(controller, out, rate == 0.0f ? 0u : TextureAnimCellIndex(static_cast<float>(index) / rate));
}

uint32_t FlipByTicksCellOfValue(const void* controller, uint32_t value)
{
    return TextureAnimCellIndex(static_cast<float>(WrapAnimValue(controller, value)) * AnimRate(controller));
}

// Kind 4: the cell moved by speed x t / 1024, wrapped at ceil of its size.
float AnimScrollOffset(int16_t speed, float time, float from, float to)
{
    const float size = std::ceil(std::fabs(to - from));
    if (size == 0.0f)
        return 0.0f;  // a zero-size cell does not scroll rather than take fmod by 0
    return std::fmod(static_cast<float>(speed) * time / kTextureScrollSpeedUnit, size);
}

void ScrollCellRectangle(const void* controller, float* out, uint32_t index, float time)
{
    CopyAnimCell(controller, out, index);
    const float du = AnimScrollOffset(LoadField<int16_t>(controller, kTextureAnimSpeedUAt), time, out[0], out[2]);
    const float dv = AnimScrollOffset(LoadField<int16_t>(controller, kTextureAnimSpeedVAt), time, out[1], out[3]);
    out[0] += du;
    out[1] += dv;
    out[2] += du;
    out[3] += dv;
}

}  // namespace

const S_TEXTURE_ANIM_OPERATIONS TextureAnimControllerTable[kTextureAnimKindCount] = {
    {KeepPosition, SamePosition, StartAtCell, GetIndexedCell, WrapAnimValue},
    {FlipByTimeAdvance, FlipByTimePosition, StartAtCell, GetIndexedCell, WrapAnimValue},
    {FlipByNormalizedTimeAdvance, FlipByNormalizedTimePosition, StartAtCell, GetIndexedCell, WrapAnimValue},
    {FlipByTicksAdvance, FlipByTicksPosition, FlipByTicksStart, FlipByTicksCell, FlipByTicksCellOfValue},
    {KeepPosition, SamePosition, StartAtCell, ScrollCellRectangle, WrapAnimValue},
};

const S_TEXTURE_ANIM_OPERATIONS* TextureAnimOperations(const void* controller)
{
    if (controller == nullptr)
        return nullptr;
    const auto kind = LoadField<uint32_t>(controller, kTextureAnimKindAt);
    return kind < kTextureAnimKindCount ? &TextureAnimControllerTable[kind] : nullptr;
}

uint32_t TextureAnimCellIndex(float position)
{
    if (!(position > 0.0f))
        return 0;  // negative and not-a-number positions
    if (position >= 4294967296.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(position);
}

bool ValidateTextureAnimController(const void* controller, uint64_t bytes)
{
    if (controller == nullptr || bytes < kTextureAnimCellsAt)
        return false;
    const auto kind = LoadField<uint32_t>(controller, kTextureAnimKindAt);
    const uint32_t count = AnimCellCount(controller);
    if (kind >= kTextureAnimKindCount || count == 0 ||
        uint64_t{count} * kTextureAnimCellBytes > bytes - kTextureAnimCellsAt)
        return false;
    if (kind == static_cast<uint32_t>(TextureAnimKind::FlipByTicks) && AnimRate(controller) == 0.0f)
        return false;
    if (kind == static_cast<uint32_t>(TextureAnimKind::ScrollCell)) {
        for (uint32_t i = 0; i < count; ++i) {
            float cell[4];
            CopyAnimCell(controller, cell, i);
            if (std::ceil(std::fabs(cell[2] - cell[0])) == 0.0f || std::ceil(std::fabs(cell[3] - cell[1])) == 0.0f)
                return false;
        }
    }
    return true;
}

}  // namespace qmgl
