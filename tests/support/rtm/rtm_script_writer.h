// Builds compiled cutscene scripts byte by byte: cuts with their 20-byte
// name fields, records of any type with the type's further fields given
// as raw words, and the positions of every count, size and string length
// so that tests can patch them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct RtmScriptRecordSpec {
    int32_t type = 0;
    float frame = 0.0f;
    std::string target;
    // The further fields as bytes (build them with RtmScriptWords /
    // RtmScriptString); the payload size covers frame, target and these.
    std::vector<uint8_t> extra;
    // When set, the stored string length instead of target + NUL.
    bool lengthOverride = false;
    int32_t storedLength = 0;
};

// A record without further fields.
RtmScriptRecordSpec RtmScriptRecord(int32_t type, float frame, const std::string& target);

struct RtmScriptCutSpec {
    std::vector<uint8_t> name;  // stored as given in the 20-byte field
    std::vector<RtmScriptRecordSpec> records;
};

struct RtmScriptFile {
    std::vector<uint8_t> bytes;
    std::vector<size_t> recordCountWords;  // per cut
    std::vector<size_t> recordStarts;      // every record, in order
    std::vector<size_t> payloadWords;      // every record's payload size
    void Patch32(size_t position, uint32_t value);
};

std::vector<uint8_t> RtmScriptName(const std::string& name);
void AppendRtmScriptWord(std::vector<uint8_t>* out, uint32_t value);
void AppendRtmScriptFloat(std::vector<uint8_t>* out, float value);
// A compiled string: i32 length with the NUL, then the text and a NUL.
void AppendRtmScriptString(std::vector<uint8_t>* out, const std::string& text);

RtmScriptFile BuildRtmScript(const std::vector<RtmScriptCutSpec>& cuts);

}  // namespace testsupport
