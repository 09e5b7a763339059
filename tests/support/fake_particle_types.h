// Fills rows of qmgl::ParticleTypeTable for a test's lifetime with
// operations that record their calls, and empties the table again after.
// Stands in for the typed emitters until they exist.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "qmgl/effect/particle_type_table.h"

namespace testsupport {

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
    ~FakeParticleTypes()
    {
        for (auto& row : qmgl::ParticleTypeTable) {
            for (auto& entry : row)
                entry = nullptr;
        }
    }
    FakeParticleTypes(const FakeParticleTypes&) = delete;
    FakeParticleTypes& operator=(const FakeParticleTypes&) = delete;

private:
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

}  // namespace testsupport
