// Game::Light: the light a character carries with it. A character's local
// light names a preset of its type's local-light data and blends from the
// preset it had before towards the current one; the drawing fills the
// character's light set from the two.
//
// LocalLightDataResource holds the records of the stage's local-light
// data; FindOrDefault never answers null, so a preset the data lacks (or
// no data at all) lights the character with the default record.
//
// Thread rules: update thread only; Install happens while no character
// updates.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Light {

// One preset of a character type's light.
struct LocalLightData {
    static constexpr uint32_t kNameCapacity = 16;
    int32_t type = -1;  // character type id, -1 for any type
    char name[kNameCapacity] = {};
    Math::Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 0.0f;
    float range = 0.0f;
};

class LocalLightDataResource {
public:
    // Records are borrowed; the resource must outlive its installation.
    LocalLightDataResource(const LocalLightData* records, uint32_t count) : m_records(records), m_count(count) {}

    // The record of (type, name): one of the type's own first, then one for
    // any type; the default record when neither exists.
    const LocalLightData* Find(int32_t type, const char* name) const;

    // The installed data (null removes it).
    static void Install(const LocalLightDataResource* resource);
    static const LocalLightDataResource* GetInstalled();
    // The installed data's record, else the default record; never null.
    static const LocalLightData* FindOrDefault(int32_t type, const char* name);
    // An unlit record with the name "DEFAULT".
    static const LocalLightData* GetDefault();

private:
    const LocalLightData* m_records;
    uint32_t m_count;
};

class LocalLightHandle {
public:
    explicit LocalLightHandle(int32_t type) : m_type(type) {}
    LocalLightHandle(const LocalLightHandle&) = delete;
    LocalLightHandle& operator=(const LocalLightHandle&) = delete;

    int32_t GetType() const { return m_type; }
    const LocalLightData* GetPrevious() const { return m_previous; }
    const LocalLightData* GetCurrent() const { return m_current; }
    float GetBlend() const { return m_blend; }

    // Starts a blend towards the type's record of `name`: the current
    // preset becomes the previous one and the blend begins at 0.
    void ChangePreset(const char* name);
    // While the two presets differ and realDt is not 0 the blend grows by
    // realDt; at 1 the blend is done (previous := current, blend 0).
    void AdvanceBlend(float realDt);

private:
    int32_t m_type;
    const LocalLightData* m_previous = nullptr;
    const LocalLightData* m_current = nullptr;
    float m_blend = 0.0f;
};

}  // namespace Game::Light
