#include "qmx/file/file_stages.h"

#include <cstring>

namespace qmx::file {
namespace {

// The first position at or after `position` that is a multiple of `stride`.
uint64_t FirstTreated(uint64_t position, uint64_t stride)
{
    const uint64_t rest = position % stride;
    return rest == 0 ? position : position + (stride - rest);
}

uint8_t ReverseBits(uint8_t byte)
{
    byte = static_cast<uint8_t>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = static_cast<uint8_t>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return static_cast<uint8_t>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

}  // namespace

bool SetUpDescramble(S_DESCRAMBLE_STAGE* stage, const uint8_t* key, int32_t keyLength,
                     int32_t stride)
{
    if (stage == nullptr || key == nullptr || keyLength < 1 || stride < 1)
        return false;
    *stage = S_DESCRAMBLE_STAGE{};
    stage->key = key;
    stage->keyLength = keyLength;
    stage->stride = stride;
    stage->state = kStageReady;
    return true;
}

bool SetUpDescramble(S_DESCRAMBLE_STAGE* stage, const uint8_t* key, int32_t keyLength,
                     int32_t stride, uint32_t secondKeyWord)
{
    if (!SetUpDescramble(stage, key, keyLength, stride))
        return false;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = static_cast<uint8_t>(secondKeyWord >> shift);
        if (byte != 0)
            stage->secondKey[stage->secondKeyLength++] = byte;
    }
    // A second key without bytes would have no length to wrap around.
    stage->secondKeyOn = stage->secondKeyLength > 0 ? 1 : 0;
    return true;
}

bool SetUpChecksum(S_CHECKSUM_STAGE* stage, uint32_t polynomial, uint32_t initial,
                   bool reflectInput, int32_t stride)
{
    if (stage == nullptr || stride < 1)
        return false;
    *stage = S_CHECKSUM_STAGE{};
    stage->value = initial;
    stage->polynomial = polynomial;
    stage->initial = initial;
    stage->reflectInput = reflectInput ? 1 : 0;
    stage->stride = stride;
    stage->state = kStageReady;
    return true;
}

bool DescrambleActive(const S_DESCRAMBLE_STAGE* stage)
{
    return stage != nullptr && stage->state != kStageOff && stage->key != nullptr &&
           stage->keyLength >= 1 && stage->stride >= 1;
}

void RunDescramble(S_DESCRAMBLE_STAGE* stage, uint8_t* destination, const uint8_t* source,
                   uint64_t length, uint64_t position)
{
    if (!DescrambleActive(stage) || length == 0)
        return;
    stage->state = kStageRunning;
    if (destination != source)
        std::memcpy(destination, source, length);
    const auto stride = static_cast<uint64_t>(stage->stride);
    const auto keyLength = static_cast<uint64_t>(stage->keyLength);
    const bool second = stage->secondKeyOn != 0 && stage->secondKeyLength > 0;
    const auto secondLength = static_cast<uint64_t>(second ? stage->secondKeyLength : 1);
    const uint64_t end = position + length;
    for (uint64_t at = FirstTreated(position, stride); at < end && at >= position; at += stride) {
        uint8_t key = stage->key[at % keyLength];
        if (second)
            key ^= stage->secondKey[at % secondLength];
        uint8_t& byte = destination[at - position];
        if (byte != 0 && byte != key)
            byte ^= key;
    }
    stage->state = kStageDone;
}

void RunChecksum(S_CHECKSUM_STAGE* stage, const uint8_t* data, uint64_t length,
                 uint64_t position)
{
    if (stage == nullptr || stage->state == kStageOff || stage->stride < 1 || length == 0)
        return;
    stage->state = kStageRunning;
    const auto stride = static_cast<uint64_t>(stage->stride);
    const uint64_t end = position + length;
    uint32_t value = stage->value;
    const uint32_t polynomial = stage->polynomial;
    for (uint64_t at = FirstTreated(position, stride); at < end && at >= position; at += stride) {
        uint8_t byte = data[at - position];
        if (stage->reflectInput != 0)
            byte = ReverseBits(byte);
        for (int bit = 7; bit >= 0; --bit) {
            const uint32_t feedback = (value >> 31) ^ ((static_cast<uint32_t>(byte) >> bit) & 1u);
            value = (value << 1) ^ (feedback != 0 ? polynomial : 0u);
        }
    }
    stage->value = value;
    stage->state = kStageDone;
}

}  // namespace qmx::file
