// Fills rows of qmgl::ParticleTypeTable for a test's lifetime with
// operations that record their calls, and puts the real rows back after.
// Stands in for the typed emitters until they exist.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qmgl/effect/particle/particle_type_table.h"

namespace testsupport {

// Saves the whole type table and puts it back when it ends, so a test may
// replace entries with fakes without leaving them to the next test.
class ParticleTypeTableScope {
public:
    ParticleTypeTableScope() { std::memcpy(m_saved, qmgl::ParticleTypeTable, sizeof(m_saved)); }
    ~ParticleTypeTableScope() { std::memcpy(qmgl::ParticleTypeTable, m_saved, sizeof(m_saved)); }
    ParticleTypeTableScope(const ParticleTypeTableScope&) = delete;
    ParticleTypeTableScope& operator=(const ParticleTypeTableScope&) = delete;

private:
    qmgl::ParticleTypeOperation m_saved[qmgl::kParticleTypeCount][qmgl::kParticleTypeOperationCount];
};

// An emitter record with only its head set (no parameter block, no chunks).
inline qmgl::CParticleEmitter EmitterHead(int32_t type, uint32_t flags = 0, uint32_t capacity = 0)
{
    qmgl::CParticleEmitter emitter{};
    emitter.recordSize = static_cast<int32_t>(sizeof(emitter));
    emitter.typeIndex = type;
    emitter.flags = flags;
    emitter.capacity = capacity;
    return emitter;
}

class FakeParticleTypes {
public:
    // "<type>:<operation> <argument>" per call.
    static std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }
    // Emitters of these types answer yes to the column-23 query.
    static std::vector<int32_t>& YesTypes()
    {
        static std::vector<int32_t> types;
        return types;
    }

    // Installs the five columns the instances call for every type in `types`.
    explicit FakeParticleTypes(const std::vector<int32_t>& types)
    {
        Calls().clear();
        YesTypes().clear();
        for (int32_t type : types) {
            auto& row = qmgl::ParticleTypeTable[type];
            row[qmgl::kParticleTypePrepare] = reinterpret_cast<qmgl::ParticleTypeOperation>(&Prepare);
            row[qmgl::kParticleTypeSetRenderStateByte] = reinterpret_cast<qmgl::ParticleTypeOperation>(&SetByte);
            row[qmgl::kParticleTypeAddRenderStateByte] = reinterpret_cast<qmgl::ParticleTypeOperation>(&AddWord);
            row[qmgl::kParticleTypeSetDrawFlag0800] = reinterpret_cast<qmgl::ParticleTypeOperation>(&SetFlag);
            row[qmgl::kParticleTypeQuery23] = reinterpret_cast<qmgl::ParticleTypeOperation>(&Query23);
        }
    }
    ~FakeParticleTypes() = default;
    FakeParticleTypes(const FakeParticleTypes&) = delete;
    FakeParticleTypes& operator=(const FakeParticleTypes&) = delete;

private:
    ParticleTypeTableScope m_table;  // the real rows come back at the end

    static void Note(qmgl::CParticleEmitter* emitter, const char* operation, uint32_t value)
    {
        Calls().push_back(std::to_string(emitter->typeIndex) + ":" + operation + " " + std::to_string(value));
    }
    static void Prepare(qmgl::CParticleEmitter* emitter) { Note(emitter, "Prepare", 0); }
    static void SetByte(qmgl::CParticleEmitter* emitter, uint8_t value) { Note(emitter, "SetByte", value); }
    static void AddWord(qmgl::CParticleEmitter* emitter, uint32_t value) { Note(emitter, "AddWord", value); }
    static void SetFlag(qmgl::CParticleEmitter* emitter, uint8_t value) { Note(emitter, "SetFlag", value); }
    static bool Query23(qmgl::CParticleEmitter* emitter)
    {
        Note(emitter, "Query23", 0);
        for (int32_t type : YesTypes()) {
            if (type == emitter->typeIndex)
                return true;
        }
        return false;
    }
};

// Columns 7 (unhook) and 8 (hook) of one type replaced by recorders of the
// particle each is called with; the real row comes back at the end.
class HookColumnSpy {
public:
    struct Calls {
        std::vector<void*> hooked;    // column 8
        std::vector<void*> unhooked;  // column 7
    };
    static Calls& Seen()
    {
        static Calls calls;
        return calls;
    }
    explicit HookColumnSpy(int32_t type)
    {
        Seen() = Calls{};
        auto& row = qmgl::ParticleTypeTable[type];
        row[qmgl::kParticleTypeUnhookParticle] = reinterpret_cast<qmgl::ParticleTypeOperation>(&Unhook);
        row[qmgl::kParticleTypeHookParticle] = reinterpret_cast<qmgl::ParticleTypeOperation>(&Hook);
    }
    HookColumnSpy(const HookColumnSpy&) = delete;
    HookColumnSpy& operator=(const HookColumnSpy&) = delete;

private:
    ParticleTypeTableScope m_table;

    static void Unhook(qmgl::CParticleEmitter*, void* particle) { Seen().unhooked.push_back(particle); }
    static uintptr_t Hook(qmgl::CParticleEmitter*, void* particle)
    {
        Seen().hooked.push_back(particle);
        return 1;
    }
};

}  // namespace testsupport
