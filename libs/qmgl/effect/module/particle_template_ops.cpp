#include "qmgl/effect/module/particle_template_ops.h"

#include "qmgl/effect/draw/effect_refusals.h"
#include "qmgl/effect/particle/particle_bytes.h"

namespace qmgl {

namespace {

// Kind-1 and kind-9 tracks carry a colour: red and blue at these entry bytes.
constexpr uint32_t kTrackRedAt = 16;
constexpr uint32_t kTrackBlueAt = 18;

bool TemplateHolds(uint32_t size, uint32_t at, uint32_t bytes)
{
    return uint64_t{at} + bytes <= size;
}

void SwapBytes(uint8_t* image, uint32_t size, uint32_t a, uint32_t b)
{
    if (!TemplateHolds(size, a, 1) || !TemplateHolds(size, b, 1))
        return;
    const uint8_t t = image[a];
    image[a] = image[b];
    image[b] = t;
}

void SetStateByte(uint8_t* image, uint32_t size, uint8_t value)
{
    if (TemplateHolds(size, kTemplateRenderStateAt, 1))
        image[kTemplateRenderStateAt] = value;
}

void AddStateByte(uint8_t* image, uint32_t size, uint8_t value)
{
    if (TemplateHolds(size, kTemplateRenderStateAt, 1))
        image[kTemplateRenderStateAt] = static_cast<uint8_t>(image[kTemplateRenderStateAt] + value);
}

void SetFlag0800(uint8_t* image, uint32_t size, bool on)
{
    if (!TemplateHolds(size, kTemplateDrawFlagsAt, 2))
        return;
    auto flags = LoadField<uint16_t>(image, kTemplateDrawFlagsAt);
    flags = on ? static_cast<uint16_t>(flags | kTemplateDrawFlag0800)
               : static_cast<uint16_t>(flags & ~kTemplateDrawFlag0800);
    StoreField(image, kTemplateDrawFlagsAt, flags);
}

template <uint32_t Red>
void PrepareColour(uint8_t* image, uint32_t size)
{
    SwapBytes(image, size, Red, Red + 2);
}

// Calls visit(at) with the template byte of every kind-1 and kind-9 track
// of a kind-13 list, as far as the list lies inside the template, until
// visit answers false (the answer then). A track kind of unknown length
// ends the walk; `countUnknown` counts it as a refusal.
template <class Visit>
bool WalkColourTracks(const uint8_t* image, uint32_t size, bool countUnknown, Visit&& visit)
{
    if (!TemplateHolds(size, kTemplateTrackOffsetAt, 4))
        return true;
    const uint32_t units = LoadField<uint32_t>(image, kTemplateTrackCountAt);
    const int64_t start = int64_t{kTemplateCommandAt} + LoadField<int32_t>(image, kTemplateTrackOffsetAt);
    if (start < 0 || start > size)
        return true;
    const uint64_t fits = (size - static_cast<uint64_t>(start)) / kTrackUnitBytes;
    const uint64_t limit = units < fits ? units : fits;
    for (uint64_t i = 0; i < limit;) {
        const auto at = static_cast<uint32_t>(start + static_cast<int64_t>(i * kTrackUnitBytes));
        const int32_t kind = LoadField<int32_t>(image, at + kTrackKindAt);
        const uint32_t span = ParticleTrackSpan(kind);
        if (span == 0) {
            if (countUnknown)
                CountEffectRefusal(EffectRefusal::UnknownTrackKind);
            return true;  // no known length: the walk cannot step over it
        }
        if ((kind == 1 || kind == 9) && !visit(at))
            return false;
        i += span;
    }
    return true;
}

void PrepareTracks(uint8_t* image, uint32_t size)
{
    PrepareColour<48>(image, size);
    WalkColourTracks(image, size, true, [image, size](uint32_t at) {
        SwapBytes(image, size, at + kTrackRedAt, at + kTrackBlueAt);
        return true;
    });
}

void NoByte(uint8_t*, uint32_t, uint8_t) {}
void NoFlag(uint8_t*, uint32_t, bool) {}
void NoPrepare(uint8_t*, uint32_t) {}

constexpr S_PARTICLE_TEMPLATE_OPERATIONS Row(void (*prepare)(uint8_t*, uint32_t))
{
    return {SetStateByte, AddStateByte, SetFlag0800, prepare};
}
constexpr S_PARTICLE_TEMPLATE_OPERATIONS kIgnoresAll = {NoByte, NoByte, NoFlag, NoPrepare};

const S_PARTICLE_TEMPLATE_OPERATIONS* TemplateRow(const uint8_t* image, uint32_t size)
{
    if (image == nullptr || !TemplateHolds(size, kTemplateKindAt, 2))
        return nullptr;
    const int16_t kind = LoadField<int16_t>(image, kTemplateKindAt);
    return kind >= 0 && kind < kParticleTemplateKindCount ? &ParticleTemplateOpTable[kind] : nullptr;
}

}  // namespace

const S_PARTICLE_TEMPLATE_OPERATIONS ParticleTemplateOpTable[kParticleTemplateKindCount] = {
    Row(PrepareColour<48>),  Row(PrepareColour<48>), Row(PrepareColour<48>), kIgnoresAll,
    Row(PrepareColour<84>),  Row(PrepareColour<132>), Row(PrepareColour<48>), Row(PrepareColour<48>),
    Row(PrepareColour<64>),  Row(NoPrepare),          Row(NoPrepare),         kIgnoresAll,
    kIgnoresAll,             Row(PrepareTracks),
};

void ParticleTemplateSetRenderStateByte(uint8_t* image, uint32_t size, uint8_t value)
{
    if (const S_PARTICLE_TEMPLATE_OPERATIONS* row = TemplateRow(image, size))
        row->setRenderStateByte(image, size, value);
}

void ParticleTemplateAddRenderStateByte(uint8_t* image, uint32_t size, uint8_t value)
{
    if (const S_PARTICLE_TEMPLATE_OPERATIONS* row = TemplateRow(image, size))
        row->addRenderStateByte(image, size, value);
}

void ParticleTemplateSetDrawFlag0800(uint8_t* image, uint32_t size, bool on)
{
    if (const S_PARTICLE_TEMPLATE_OPERATIONS* row = TemplateRow(image, size))
        row->setDrawFlag0800(image, size, on);
}

void ParticleTemplatePrepare(uint8_t* image, uint32_t size)
{
    if (const S_PARTICLE_TEMPLATE_OPERATIONS* row = TemplateRow(image, size))
        row->prepare(image, size);
}

uint32_t ParticleTrackSpan(int32_t kind)
{
    switch (kind) {
    case 1:
    case 9:
        return 5;
    case 3:
        return 4;
    case 4:
    case 5:
        return 3;
    case 0:
    case 2:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
        return 2;
    default:
        return 0;
    }
}

bool ParticleTemplateOpsAvoid(const uint8_t* image, uint32_t size, uint32_t from, uint32_t to)
{
    const S_PARTICLE_TEMPLATE_OPERATIONS* row = TemplateRow(image, size);
    if (row == nullptr || row->setDrawFlag0800 == NoFlag)
        return true;  // no template, or a kind that ignores all four
    auto misses = [from, to](uint32_t at, uint32_t bytes) { return !(at < to && from < at + bytes); };
    if (!misses(kTemplateDrawFlagsAt, 2) || !misses(kTemplateRenderStateAt, 1))
        return false;
    // The red byte Prepare exchanges with the byte two on (none: 0).
    const uint32_t red = row->prepare == PrepareColour<48> || row->prepare == PrepareTracks ? 48
                         : row->prepare == PrepareColour<84>                                 ? 84
                         : row->prepare == PrepareColour<132>                                ? 132
                         : row->prepare == PrepareColour<64>                                 ? 64
                                                                                             : 0;
    if (red != 0 && (!misses(red, 1) || !misses(red + 2, 1)))
        return false;
    if (row->prepare != PrepareTracks)
        return true;
    return WalkColourTracks(image, size, false, [&misses](uint32_t at) {
        return misses(at + kTrackRedAt, 1) && misses(at + kTrackBlueAt, 1);
    });
}

}  // namespace qmgl
