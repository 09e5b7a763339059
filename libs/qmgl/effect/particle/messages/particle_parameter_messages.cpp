// Parameter messages 16 (set) and 17 (get) of the quad types, and the
// draw-state converters they use.
//
// The draw-parameter record is up to eleven 32-bit words: six words of draw
// state (the fourth the draw kind), the colour word (B, G, R, A bytes), the
// two words after the colour, the extra value (types 0 and 2), and the
// blend mode in the file's numbering (the tenth word of type 1's record).
#include <cstring>

#include "qmgl/effect/emitter/emitter_default_messages.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {

namespace {

constexpr uint32_t kMessageSetParameters = 16;
constexpr uint32_t kMessageGetParameters = 17;
constexpr uint32_t kMessageDrawStateAt = 32;
constexpr uint32_t kMessageColourAt = 48;
constexpr uint32_t kMessageExtraAt = 60;
// The draw-state block: the draw kind in the 16-bit word at byte 10; the
// other five record words in the 16-bit words at 0, 2, 4, 6 and 8.
constexpr uint32_t kDrawKindInBlock = 10;
constexpr uint32_t kDrawKindWord = 3;
constexpr float kNoExtraValue = 64.0f;
constexpr uint32_t kMessageSetColour = 6;
constexpr uint32_t kMessageGetColour = 18;
constexpr uint32_t kEmitterRecordSelector = 0x93;
constexpr uint32_t kColourQuerySelector = 0x95;

// Internal blend states 0-7 as the file numbers them; 8-15 have no file value.
constexpr uint32_t kBlendToFile[16] = {0, 2, 1, 5, 9, 3, 7, 11, 0, 0, 0, 0, 0, 0, 0, 0};

bool KeepsExtraValue(uint32_t kind)
{
    return kind == 11 || kind == 12 || kind == 15 || kind == 16;
}

uint16_t DrawStateWord(const uint8_t* block, uint32_t at)
{
    uint16_t value;
    std::memcpy(&value, block + at, sizeof(value));
    return value;
}

uint32_t* MessageRecord(void** payload)
{
    if (payload == nullptr || *payload == nullptr)
        return nullptr;
    auto* message = static_cast<S_PARTICLE_MESSAGE_PAYLOAD*>(*payload);
    return static_cast<uint32_t*>(message->data);
}

// Messages 16 and 17 of one quad type. `words` is the record length (10 for
// type 1, 11 otherwise); `kindTest` is type 0's rule that only the special
// draw kinds keep an extra value.
uintptr_t HandleParameters(ParticleEmitter* emitter, uint32_t code, void** payload, uint32_t words, bool kindTest)
{
    uint32_t* record = MessageRecord(payload);
    uint8_t* params = emitter->Params();
    if (record == nullptr || params == nullptr)
        return 0;
    uint8_t* block = params + kMessageDrawStateAt;
    const bool hasExtra = words == 11;
    const uint32_t blendWord = words - 1;
    if ((code & 0xFFu) == kMessageSetParameters) {
        const uint16_t oldKind = DrawStateWord(block, kDrawKindInBlock);
        const bool special = KeepsExtraValue(oldKind);
        const bool wanted = KeepsExtraValue(record[kDrawKindWord] & 0xFFFFu);
        SetDrawState(block, record);
        if (kindTest && special != wanted)
            std::memcpy(block + kDrawKindInBlock, &oldKind, sizeof(oldKind));
        else if (hasExtra && (!kindTest || special))
            std::memcpy(params + kMessageExtraAt, &record[9], sizeof(uint32_t));
        std::memcpy(params + kMessageColourAt, &record[6], 3 * sizeof(uint32_t));
        emitter->flags = (emitter->flags & ~kEmitterStateBlendMask) | BlendStateFromFile(record[blendWord]);
        return 1;
    }
    GetDrawState(record, block);
    std::memcpy(&record[6], params + kMessageColourAt, 3 * sizeof(uint32_t));
    if (hasExtra) {
        if (!kindTest || KeepsExtraValue(DrawStateWord(block, kDrawKindInBlock)))
            std::memcpy(&record[9], params + kMessageExtraAt, sizeof(uint32_t));
        else
            std::memcpy(&record[9], &kNoExtraValue, sizeof(uint32_t));
    }
    record[blendWord] = BlendStateToFile(emitter->flags & kEmitterStateBlendMask);
    return 1;
}

// Message 6 with the emitter-record selector: the parameter block's colour
// alone (kinds 11-14 one channel byte, 15 the word, 16 the value at 44).
void SetParameterColour(ParticleEmitter* emitter, S_EFFECT_VALUE_SOURCE* source)
{
    SetTemplateColour(emitter->Params(), kTemplateColourStandard, source);
}

bool IsParameterMessage(uint32_t code)
{
    return (code & 0xFFu) == kMessageSetParameters || (code & 0xFFu) == kMessageGetParameters;
}

}  // namespace

uint32_t BlendStateToFile(uint32_t state)
{
    return kBlendToFile[state & 0xFu];
}

uint32_t BlendStateFromFile(uint32_t value)
{
    for (uint32_t state = 0; state < 8; ++state) {
        if (kBlendToFile[state] == value)
            return state;
    }
    return 0;
}

void GetDrawState(uint32_t* record, const uint8_t* block)
{
    static constexpr uint32_t kWordAt[6] = {0, 2, 4, kDrawKindInBlock, 6, 8};
    for (uint32_t i = 0; i < 6; ++i)
        record[i] = DrawStateWord(block, kWordAt[i]);
}

void SetDrawState(uint8_t* block, const uint32_t* record)
{
    static constexpr uint32_t kWordAt[6] = {0, 2, 4, kDrawKindInBlock, 6, 8};
    for (uint32_t i = 0; i < 6; ++i) {
        const auto word = static_cast<uint16_t>(record[i]);
        std::memcpy(block + kWordAt[i], &word, sizeof(word));
    }
}

uintptr_t DefaultHandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    if (IsParameterMessage(code))
        return HandleParameters(emitter, code, payload, 11, true);
    const uint32_t message = code & 0xFFu;
    const uint32_t selector = (code >> 8) & 0xFFu;
    if (message == kMessageSetColour || message == kMessageGetColour) {
        if (payload == nullptr || *payload == nullptr)
            return 0;
        if (message == kMessageGetColour) {
            // Only the colour query's own selector reads the colour back.
            if (selector == kColourQuerySelector)
                GetColourMessage(emitter, static_cast<S_EFFECT_VALUE_TARGET*>(*payload));
            return 0;
        }
        auto* source = static_cast<S_EFFECT_VALUE_SOURCE*>(*payload);
        if (selector == kEmitterRecordSelector)
            SetParameterColour(emitter, source);
        else
            SetColourMessage(emitter, source);
        return 0;
    }
    return HandleCommonEmitterMessage(emitter, code, payload);
}

uintptr_t Type1HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    if (IsParameterMessage(code))
        return HandleParameters(emitter, code, payload, 10, false);
    return DefaultHandleMessage(emitter, code, payload);
}

uintptr_t Type2HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    if (IsParameterMessage(code))
        return HandleParameters(emitter, code, payload, 11, false);
    return DefaultHandleMessage(emitter, code, payload);
}

}  // namespace qmgl
