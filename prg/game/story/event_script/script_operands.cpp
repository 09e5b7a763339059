#include "game/story/event_script/script_operands.h"

#include <cstring>
#include <new>

#include "character/act/act_name_tables.h"
#include "character/character_manager.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/story_bytes.h"
#include "qmgl/core/math/trig.h"

namespace Game::Story::EventScript {
namespace {

// Bytes of one operand word.
constexpr size_t kWordBytes = 4;
// Bits 27-31 of a stage-object key's first word hold its word count.
constexpr uint32_t kStageObjectKeyCountShift = 27;

ScriptTransform g_scriptTransform{{}, {{{1.0f, 0.0f, 0.0f, 0.0f},
                                        {0.0f, 1.0f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 1.0f, 0.0f},
                                        {0.0f, 0.0f, 0.0f, 1.0f}}}};

// A copy that could not be made gives the empty string, in place of
// throwing out of a handler.
ScriptString MakeScriptString(std::string_view text)
{
    try {
        return ScriptString(std::string(text));
    } catch (const std::bad_alloc&) {
        return ScriptString();
    }
}

// The plain characters of reversed words: each whole word's bytes are
// turned round; the text ends at the first NUL or at the last whole word.
ScriptString DecodeReversed(std::string_view bytes)
{
    std::string text;
    try {
        text.reserve(bytes.size());
        for (size_t word = 0; word + kWordBytes <= bytes.size(); word += kWordBytes) {
            for (size_t b = kWordBytes; b-- > 0;) {
                const char c = bytes[word + b];
                if (c == '\0')
                    return ScriptString(std::move(text));
                text.push_back(c);
            }
        }
    } catch (const std::bad_alloc&) {
        return ScriptString();
    }
    return ScriptString(std::move(text));
}

}  // namespace

ScriptOperands::ScriptOperands(const ScriptThread* thread) : ScriptOperands(thread, thread->GetProgramCounter()) {}

ScriptOperands::ScriptOperands(const ScriptThread* thread, const uint8_t* at)
    : m_thread(thread), m_at(at), m_count(thread->HasInstructionAt(at) ? thread->LengthAt(at) - 1 : 0)
{
}

int32_t ScriptOperands::Int(int32_t i) const { return m_thread->OperandAt(m_at, i); }

std::string_view ScriptOperands::OperandBytes(int32_t first) const
{
    if (first < 1 || static_cast<uint32_t>(first) > m_count)
        return {};
    const size_t skip = static_cast<size_t>(first) * kWordBytes;
    const size_t end = (static_cast<size_t>(m_count) + 1) * kWordBytes;
    return {reinterpret_cast<const char*>(m_at) + skip, end - skip};
}

// The scan ends at the instruction's end when no NUL comes first, in place
// of running on into the code behind it.
ScriptString ScriptOperands::String(int32_t first) const { return DecodeReversed(OperandBytes(first)); }

ScriptString ScriptOperands::StoredString(int32_t first) const
{
    const std::string_view bytes = OperandBytes(first);
    return MakeScriptString(bytes.substr(0, bytes.find('\0')));
}

ScriptString ScriptOperands::ActName(int32_t first) const
{
    return MakeScriptString(DropActNamePrefix(String(first).View()));
}

ScriptString ScriptOperands::StoredActName(int32_t first) const
{
    return MakeScriptString(DropActNamePrefix(StoredString(first).View()));
}

int32_t ScriptOperands::ActIndex(int32_t first) const { return FindActNameIndex(String(first).View()); }

int32_t ScriptOperands::StoredActIndex(int32_t first) const { return FindActNameIndex(StoredString(first).View()); }

const EventPosition* ScriptOperands::Position(int32_t i) const { return DataManage::GetInstance()->GetPosition(Int(i)); }

const EventBox* ScriptOperands::Box(int32_t i) const { return DataManage::GetInstance()->GetBox(Int(i)); }

const EventCylinder* ScriptOperands::Cylinder(int32_t i) const
{
    return DataManage::GetInstance()->GetCylinder(Int(i));
}

Character::CharacterObject* ScriptOperands::FindCharacter(int32_t i) const
{
    return Character::CharacterManager::Find(Int(i), static_cast<uint16_t>(Int(i + 1)));
}

// The count is checked against the instruction and the words copied into
// aligned storage, in place of hashing words past the instruction's end.
bool ScriptOperands::StageObjectKey(int32_t first, StageObjectKeyOperand* out) const
{
    if (first < 1 || static_cast<uint32_t>(first) > m_count)
        return false;
    const uint32_t words = static_cast<uint32_t>(Int(first)) >> kStageObjectKeyCountShift;
    if (words == 0 || words > m_count - static_cast<uint32_t>(first) + 1)
        return false;
    for (uint32_t w = 0; w < words; ++w)
        out->words[w] = static_cast<uint32_t>(Int(first + static_cast<int32_t>(w)));
    out->count = words;
    out->next = first + static_cast<int32_t>(words);
    return true;
}

// A name no longer than the prefix leaves an empty act name, in place of
// pointing past the name's end.
std::string_view DropActNamePrefix(std::string_view name)
{
    return name.size() > kActNamePrefixLength ? name.substr(kActNamePrefixLength) : std::string_view();
}

int32_t FindActNameIndex(std::string_view name)
{
    const std::string_view act = DropActNamePrefix(name);
    if (act.empty())
        return Character::ActMacroNameTable::InvalidId;
    return Character::ActMacroNameTable::FindId({act.data(), act.size()});
}

void MakeScriptRotation(const Math::Vector4& angles, Math::Matrix44* out)
{
    float sx;
    float cx;
    float sy;
    float cy;
    float sz;
    float cz;
    Math::SinCos(angles.x, &sx, &cx);
    Math::SinCos(angles.y, &sy, &cy);
    Math::SinCos(angles.z, &sz, &cz);
    out->r[0] = {cz * cy, sz * cy, -sy, 0.0f};
    out->r[1] = {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy, 0.0f};
    out->r[2] = {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0.0f};
    out->r[3] = {0.0f, 0.0f, 0.0f, 1.0f};
}

void LoadScriptTransform(const EventPosition& record)
{
    g_scriptTransform.position = record.position;
    MakeScriptRotation(record.rotation, &g_scriptTransform.rotation);
}

bool LoadScriptTransform(int32_t index)
{
    const EventPosition* record = DataManage::GetInstance()->GetPosition(index);
    if (record == nullptr)
        return false;
    LoadScriptTransform(*record);
    return true;
}

const ScriptTransform& GetScriptTransform() { return g_scriptTransform; }

void BuildPositionRecord(EventPosition* record, const uint8_t* entry)
{
    record->id = LoadStoryWord(entry);
    record->position = {LoadStoryFloat(entry + 4), LoadStoryFloat(entry + 8), LoadStoryFloat(entry + 12), 0.0f};
    record->rotation = {LoadStoryFloat(entry + 16), LoadStoryFloat(entry + 20), LoadStoryFloat(entry + 24), 0.0f};
    record->value = LoadStoryWord(entry + 28);
}

}  // namespace Game::Story::EventScript
