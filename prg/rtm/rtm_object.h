// Rtm::RtmObject: an object of a cutscene event as the rest of the game
// finds it, by its 64-bit key: bits 0-31 the object class, bits 32-47 the
// event-object tag 5, bits 48-63 the object id from the event data. It
// follows the event origin it is given. Models, works and attachments come
// with the object playback; until then the object keeps its key, origin,
// time scale and the presentation values the event start resets.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Math {
struct Matrix44;
}

namespace Rtm {

// The tag of an event object in bits 32-47 of its key.
constexpr uint64_t kRtmEventObjectTag = 5;

// The key of an event object of class `objectClass` with the event's id.
inline uint64_t MakeRtmObjectKey(uint32_t objectClass, int16_t id)
{
    return uint64_t{objectClass} | (kRtmEventObjectTag << 32) | (uint64_t{static_cast<uint16_t>(id)} << 48);
}

class RtmObject {
public:
    explicit RtmObject(uint64_t key) : m_key(key) {}
    virtual ~RtmObject() = default;
    RtmObject(const RtmObject&) = delete;
    RtmObject& operator=(const RtmObject&) = delete;

    uint64_t GetKey() const { return m_key; }
    // Set by the object's timeline when it loads.
    void SetKey(uint64_t key) { m_key = key; }
    // The id in the key's top 16 bits.
    uint16_t GetShortId() const { return static_cast<uint16_t>(m_key >> 48); }

    void SetOrigin(const Math::Matrix44* origin) { m_origin = origin; }
    const Math::Matrix44* GetOrigin() const { return m_origin; }
    void SetTimeScale(float scale) { m_timeScale = scale; }
    float GetTimeScale() const { return m_timeScale; }
    // No main model yet.
    bool HasModel() const { return false; }
    void SetTransparency(float value) { m_transparency = value; }
    float GetTransparency() const { return m_transparency; }
    void SetDarkness(float value) { m_darkness = value; }
    float GetDarkness() const { return m_darkness; }

private:
    uint64_t m_key;
    const Math::Matrix44* m_origin = nullptr;
    float m_timeScale = 1.0f;
    float m_transparency = 1.0f;
    float m_darkness = 0.0f;
};

}  // namespace Rtm
