#include <cstring>

#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace qmgl {

namespace {

constexpr uint32_t kMessageUpdateEnable = 0;
constexpr uint32_t kMessageReset = 1;
constexpr uint32_t kMessageHook = 8;
constexpr uint32_t kMessageHook2 = 9;
constexpr uint32_t kMessageLinks = 10;
constexpr int32_t kColumnSetModelOwner = 22;
constexpr int32_t kColumnSetLinkA = 24;
constexpr int32_t kColumnSetLinkB = 25;

}  // namespace

uintptr_t HandleCommonEmitterMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    void* record = payload != nullptr ? *payload : nullptr;
    switch (code & 0xFFu) {
    case kMessageUpdateEnable: {
        uint32_t word = 0;
        if (record != nullptr)
            std::memcpy(&word, record, sizeof(word));
        emitter->flags = word != 0 ? emitter->flags | kEmitterStateUpdateEnabled
                                   : emitter->flags & ~kEmitterStateUpdateEnabled;
        return 1;
    }
    case kMessageReset:
        ResetParticleEmitter(emitter);
        return 1;
    case kMessageHook:
    case kMessageHook2: {
        if (record == nullptr)
            return 0;
        const auto* hook = static_cast<const S_PARTICLE_HOOK_PAYLOAD*>(record);
        if ((code & 0xFFu) == kMessageHook)
            InstallParticleHook(emitter, hook->hook, hook->context);
        else
            InstallParticleHook2(emitter, hook->hook, hook->context);
        return 1;
    }
    case kMessageLinks: {
        if (record == nullptr)
            return 0;
        const auto* message = static_cast<const S_PARTICLE_MESSAGE_PAYLOAD*>(record);
        static constexpr int32_t kColumns[3] = {kColumnSetModelOwner, kColumnSetLinkA, kColumnSetLinkB};
        if (message->kind > 2)
            return 0;
        if (auto set = reinterpret_cast<particle_columns::PointerSetter>(
                FindParticleTypeOperation(emitter, kColumns[message->kind])))
            set(emitter, message->data);
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace qmgl
