#include "game/stage/stage_id.h"

#include <cstring>

#include "game/stage/stage_object.h"

namespace Stage {

const char kStageNameAlphabet[38] = {'\0', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L',
                                     'M',  'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y',
                                     'Z',  '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '_'};

namespace {

constexpr uint32_t kNameRadix = 38;
constexpr uint32_t kNameCharacters = 5;  // character digits before the stage number

}  // namespace

bool StageIdToName(StageID id, char (&name)[kStageNameBufferSize])
{
    std::memset(name, 0, sizeof(name));
    if (id == 0)
        return false;
    uint32_t value = id;
    size_t length = 0;
    while (length < kNameCharacters && value != 0) {
        name[length++] = kStageNameAlphabet[value % kNameRadix];
        value /= kNameRadix;
    }
    if (length == kNameCharacters) {
        // The largest id leaves a number below 100, so two digits suffice.
        const uint32_t number = value % 100;
        name[length++] = '_';
        name[length++] = static_cast<char>('0' + number / 10);
        name[length++] = static_cast<char>('0' + number % 10);
    }
    name[length] = '\0';
    name[kStageNameLengthByte] = static_cast<char>(length);
    return true;
}

bool MakeStageObjectName(StageID stageId, const char* instanceName, std::string& out)
{
    out.clear();
    if (instanceName == nullptr)
        return false;
    static constexpr char kSetPrefix[] = "set-SOBJ-";
    static constexpr char kPlainPrefix[] = "SOBJ-";
    const char* rest = nullptr;
    if (std::strncmp(instanceName, kSetPrefix, sizeof(kSetPrefix) - 1) == 0)
        rest = instanceName + sizeof(kSetPrefix) - 1;
    else if (std::strncmp(instanceName, kPlainPrefix, sizeof(kPlainPrefix) - 1) == 0)
        rest = instanceName + sizeof(kPlainPrefix) - 1;
    char stageName[kStageNameBufferSize];
    if (rest == nullptr || !StageIdToName(stageId, stageName))
        return false;
    out = "SOBJ_";
    out += stageName;
    out += '_';
    out += rest;
    const size_t doubled = out.find("__");
    if (doubled != std::string::npos) {
        size_t write = doubled + 1;
        for (size_t read = doubled + 1; read < out.size(); ++read) {
            if (out[read] == '_' && out[write - 1] == '_')
                continue;
            out[write++] = out[read];
        }
        out.resize(write);
    }
    return true;
}

bool MakeStageObjectName(const StageObjectRecord* record, std::string& out)
{
    out.clear();
    if (record == nullptr)
        return false;
    const uint32_t words = StageObjectKeyWordCount(record->key);
    if (words == 0)
        return false;
    return MakeStageObjectName(record->key[words - 1], record->instanceName, out);
}

}  // namespace Stage
