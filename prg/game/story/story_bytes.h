// Little-endian words of the story data, the event code and the story's
// game-data regions, read and written at any byte (records and code are
// packed, so nothing is aligned).
#pragma once
#include <cstdint>
#include <cstring>

namespace Game::Story {

inline uint32_t LoadStoryWord(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline float LoadStoryFloat(const uint8_t* at)
{
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

inline void StoreStoryWord(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof(value)); }

inline void StoreStoryFloat(uint8_t* at, float value) { std::memcpy(at, &value, sizeof(value)); }

}  // namespace Game::Story
