// Builds the 120-byte model effect records of a character animation
// package's "EFECT" section, field by field, and the section: a pack entry
// whose effect-event list holds the records.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_writer.h"
#include "support/package_writer.h"

namespace testsupport {

struct ModelEffectRecordSpec {
    std::string name;  // up to 64 bytes are written, unterminated at 64
    int16_t rotation[4] = {5000, -10000, 0, 10000};
    int16_t offset[3] = {150, -250, 1};
    int16_t scale[3] = {100, 200, 50};
    int16_t format = 1;      // 0: the joint is the byte at 93
    int16_t joint = 0;       // at 92 when the format is not 0
    uint8_t jointByte = 0;   // at 93 when the format is 0 (92 then holds 0xEE)
    uint16_t timeFrames = 30;
    int8_t preRoll = -3;
    int16_t colour[4] = {-1, 255, 0, -1};
};

inline std::vector<uint8_t> BuildModelEffectRecord(const ModelEffectRecordSpec& spec)
{
    ByteWriter w;
    for (int16_t v : spec.rotation)
        w.I16(v);
    for (int16_t v : spec.offset)
        w.I16(v);
    w.I16(spec.format);
    const size_t length = std::min<size_t>(spec.name.size(), 64);
    w.Chars(spec.name.substr(0, length)).Fill(64 - length);
    for (int16_t v : spec.scale)
        w.I16(v);
    w.Fill(2).U16(spec.timeFrames).U8(0).I8(spec.preRoll);  // unread, frames, unread, pre-roll
    if (spec.format != 0)
        w.I16(spec.joint);
    else
        w.U8(0xEE).U8(spec.jointByte);
    w.Fill(10);
    for (int16_t v : spec.colour)
        w.I16(v);
    w.Fill(8);
    return w.Take();
}

// The section's entry: no clip, no sound list, the records as its effect
// events (each given entry as it stands, so a short one can be built).
inline std::vector<uint8_t> BuildModelEffectSection(const std::vector<std::vector<uint8_t>>& records)
{
    return BuildMotionBlock({}, nullptr, &records);
}

}  // namespace testsupport
