// Game::Environment::WeatherState: the one global weather record. It says
// whether it rains and with which rain, splash and ripple parameters; once per
// frame it hands a copy to the render side as a WeatherPacket that travels
// with the frame record (its rainState slot).
//
// The 14 parameter vectors hold 32-bit words: floats, except the two counts
// (rain_count, vector 5 w; splash_count, vector 11 z: unsigned) and
// rain_center (vector 6 y: signed), which are stored bit for bit in the float
// slots. Use the accessors for those three.
//
// Thread rules: created and destroyed on the render thread while the
// application is built and torn down; every other call on the update thread.
// The render thread reads only the packet.
#pragma once
#include <cstdint>

#include "qmgl/core/memory_allocator.h"

namespace qmgl {
class CTextureSet;
}

namespace Graphics {
class RenderFrame;
}

namespace System {
class ParticleRainRenderResource;
}

namespace Game::Environment {

constexpr int32_t kRainVectorCount = 14;  // rain, splash and ripple vectors
constexpr uint32_t kMaxRainCount = 8192;  // drops the particle rain can draw
constexpr uint32_t kExclusiveRecordSize = 64;  // one exclusive-area record

using RainParameters = float[kRainVectorCount][4];

// The table that construction and Reset load.
const RainParameters& GetDefaultRainParameters();

// What the render side gets each frame; allocated from the frame record's
// allocator and zero-filled.
struct WeatherPacket {
    float params[kRainVectorCount][4];
    qmgl::CTextureSet* textureSet;
    const void* exclusiveRecords;
    uint32_t exclusiveCount;
    float dropCount;
    float countTransitionFrames;
    uint8_t splashEnabled;
};

class WeatherState {
public:
    // Parameters from the table, everything else zero; the particle rain
    // render resource is made and queued for set-up when the resource setup
    // queue exists.
    WeatherState();
    ~WeatherState();
    WeatherState(const WeatherState&) = delete;
    WeatherState& operator=(const WeatherState&) = delete;

    // Everything but the render resource back to construction values.
    void Reset();
    // Both flags to `enabled`.
    void SetRainEnabled(bool enabled);
    void SetSplashEnabled(bool enabled) { m_splashEnabled = enabled ? 1 : 0; }
    void SetRainTextureSet(qmgl::CTextureSet* set) { m_textureSet = set; }
    void SetExclusiveRecords(const void* records, uint32_t count);

    bool IsRainEnabled() const { return m_rainEnabled != 0; }
    bool IsSplashEnabled() const { return m_splashEnabled != 0; }
    qmgl::CTextureSet* GetRainTextureSet() const { return m_textureSet; }
    const void* GetExclusiveRecords() const { return m_exclusiveRecords; }
    uint32_t GetExclusiveCount() const { return m_exclusiveCount; }
    float GetCountTransitionFrames() const { return m_countTransitionFrames; }
    System::ParticleRainRenderResource* GetRenderResource() const { return m_renderResource; }

    uint32_t GetRainCount() const;
    uint32_t GetSplashCount() const;
    int32_t GetRainCenter() const;

    // Written directly by the rain area and the cutscene's rain operation.
    RainParameters& Parameters() { return m_params; }
    const RainParameters& Parameters() const { return m_params; }

    // Allocates the frame's packet from `frame`'s allocator, fills it and
    // stores it in the frame's rainState slot; the texture set moves over.
    // Null (slot cleared, texture set kept) when the allocator is full.
    WeatherPacket* BuildRenderPacket(Graphics::RenderFrame* frame);
    // The parameters and exclusive records into `packet` while it rains.
    void CopyParameters(WeatherPacket* packet) const;

    // Single-parameter setters (vectors are {x, y, z, w}).
    void SetRainAmbientColor(const float color[4]);
    void SetRainDiffuseColor(const float color[4]);
    void SetRainDirection(const float angles[4]);
    void SetRainAlpha(float min, float max);
    void SetRainRange(float range);
    void SetRainWind(float wind);
    void SetRainRandom(float degrees);
    void SetRainWidth(float width);
    void SetRainLength(float min, float max);
    void SetRainSpeed(float min, float max);
    // The count is capped at kMaxRainCount; always true.
    bool SetRainCount(uint32_t count, float transitionFrames);
    void SetRainCenter(int32_t mode);
    void SetSplashAmbientColor(const float color[4]);
    void SetSplashDiffuseColor(const float color[4]);
    void SetSplashDistance(const float distance[4]);
    void SetSplashAlpha(float min, float max);
    void SetSplashSize(float min, float max);
    void SetSplashLife(float life);
    void SetSplashDensity(float density);
    void SetSplashCount(uint32_t count);

private:
    System::ParticleRainRenderResource* m_renderResource = nullptr;
    const void* m_exclusiveRecords = nullptr;
    RainParameters m_params;
    qmgl::CTextureSet* m_textureSet = nullptr;
    uint32_t m_exclusiveCount = 0;
    float m_countTransitionFrames = 0.0f;
    uint8_t m_rainEnabled = 0;
    uint8_t m_splashEnabled = 0;
};

// The splash flag a touch flow hides while it runs: Save remembers it (a
// pending saved value is restored first) and clears it, Restore puts it back
// once. Both do nothing without a weather state.
struct SplashSave {
    uint8_t value = 0;
    uint8_t saved = 0;
    void Save();
    void Restore();
};

// Builds the record in `allocator` (the effect arena when null), destroying a
// live one first; the parameters are loaded from the table.
void CreateWeatherState(qmgl::IMemoryAllocator* allocator = nullptr);
// Releases the render resource and frees the record; nothing without one.
void DestroyWeatherState();
// The record, or null outside Create .. Destroy.
WeatherState* GetWeatherState();

}  // namespace Game::Environment
