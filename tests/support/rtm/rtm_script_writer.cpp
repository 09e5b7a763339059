#include "support/rtm/rtm_script_writer.h"

#include <cstring>

namespace testsupport {

void RtmScriptFile::Patch32(size_t position, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[position + i] = static_cast<uint8_t>(value >> (8 * i));
}

RtmScriptRecordSpec RtmScriptRecord(int32_t type, float frame, const std::string& target)
{
    RtmScriptRecordSpec record;
    record.type = type;
    record.frame = frame;
    record.target = target;
    return record;
}

std::vector<uint8_t> RtmScriptName(const std::string& name)
{
    std::vector<uint8_t> field(20, 0);
    for (size_t i = 0; i < name.size() && i < field.size(); ++i)
        field[i] = static_cast<uint8_t>(name[i]);
    return field;
}

void AppendRtmScriptWord(std::vector<uint8_t>* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void AppendRtmScriptFloat(std::vector<uint8_t>* out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    AppendRtmScriptWord(out, bits);
}

void AppendRtmScriptString(std::vector<uint8_t>* out, const std::string& text)
{
    AppendRtmScriptWord(out, static_cast<uint32_t>(text.size() + 1));
    out->insert(out->end(), text.begin(), text.end());
    out->push_back(0);
}

RtmScriptFile BuildRtmScript(const std::vector<RtmScriptCutSpec>& cuts)
{
    RtmScriptFile file;
    AppendRtmScriptWord(&file.bytes, static_cast<uint32_t>(cuts.size()));
    for (const RtmScriptCutSpec& cut : cuts) {
        std::vector<uint8_t> name = cut.name;
        name.resize(20, 0);
        file.bytes.insert(file.bytes.end(), name.begin(), name.end());
        file.recordCountWords.push_back(file.bytes.size());
        AppendRtmScriptWord(&file.bytes, static_cast<uint32_t>(cut.records.size()));
        for (const RtmScriptRecordSpec& record : cut.records) {
            file.recordStarts.push_back(file.bytes.size());
            std::vector<uint8_t> payload;
            AppendRtmScriptFloat(&payload, record.frame);
            AppendRtmScriptWord(&payload, static_cast<uint32_t>(record.lengthOverride
                                                                    ? record.storedLength
                                                                    : static_cast<int32_t>(record.target.size() + 1)));
            payload.insert(payload.end(), record.target.begin(), record.target.end());
            payload.push_back(0);
            payload.insert(payload.end(), record.extra.begin(), record.extra.end());
            AppendRtmScriptWord(&file.bytes, static_cast<uint32_t>(record.type));
            file.payloadWords.push_back(file.bytes.size());
            AppendRtmScriptWord(&file.bytes, static_cast<uint32_t>(payload.size()));
            file.bytes.insert(file.bytes.end(), payload.begin(), payload.end());
        }
    }
    return file;
}

}  // namespace testsupport
