#include "character/character_effect_list.h"

#include <cstring>

#include "character/services/character_effect_services.h"
#include "character/character_manager.h"
#include "system/milestone_report.h"

namespace Character {
namespace {

constexpr float kEffectFramesPerSecond = 30.0f;
constexpr float kStopAtDefaultFade = -1.0f;
// Start-by-name kinds of character effects.
constexpr int32_t kNamedKindAttach = 6;
constexpr int32_t kNamedKindMask = 7;
constexpr int32_t kNamedKindHeightmap = 8;

bool Reached(float frame, float mark)
{
    return frame >= mark;
}

// The name may come from a fixed pack field without a terminator: the entry
// keeps at most 47 characters.
void CopyEntryName(char (&out)[CharacterEffectList::kNameBytes], const char* name)
{
    size_t length = 0;
    if (name != nullptr)
        while (length < static_cast<size_t>(CharacterEffectList::kNameBytes) && name[length] != '\0')
            ++length;
    if (length > static_cast<size_t>(CharacterEffectList::kNameBytes - 1))
        length = static_cast<size_t>(CharacterEffectList::kNameBytes - 1);
    if (length > 0)
        std::memcpy(out, name, length);
    out[length] = '\0';
}

int32_t NamedKind(const char* name)
{
    if (std::strstr(name, "_mask") != nullptr)
        return kNamedKindMask;
    if (std::strstr(name, "_HM") != nullptr)
        return kNamedKindHeightmap;
    return kNamedKindAttach;
}

}  // namespace

void CharacterEffectList::ReportNamedStart(const Entry& entry, int32_t kind) const
{
    if (entry.handle != -1)
        System::ReportMilestone("effect: %s starts on a character of type %d, kind %d", entry.name,
                                static_cast<int>(m_ownerType), static_cast<int>(kind));
}

CharacterEffectList::CharacterEffectList(const CharacterKey& owner, int32_t effectSet)
    : m_ownerType(owner.type), m_ownerCategory(owner.category), m_ownerId(owner.id), m_effectSet(effectSet)
{
}

CharacterEffectList::~CharacterEffectList()
{
    DestroyAll();
}

CharacterEffectList::Entry* CharacterEffectList::Append(int32_t slot, const Entry& entry)
{
    Entry started = entry;
    started.handle = CreateCharacterEffect(slot, this, static_cast<int32_t>(entry.number),
                                                                   m_effectSet, 0);
    m_entries.push_back(started);
    return &m_entries.back();
}

CharacterEffectList::Entry* CharacterEffectList::FindMutable(uint32_t number)
{
    for (Entry& entry : m_entries)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

const CharacterEffectList::Entry* CharacterEffectList::Find(uint32_t number) const
{
    for (const Entry& entry : m_entries)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

bool CharacterEffectList::Has(uint32_t number) const
{
    return Find(number) != nullptr;
}

int32_t CharacterEffectList::StartAlways(int32_t slot, uint32_t number, int32_t endMode)
{
    Entry entry;
    entry.number = number;
    entry.endMode = endMode;
    entry.frames[0] = 0.0f;
    return Append(slot, entry)->handle;
}

int32_t CharacterEffectList::Start(int32_t slot, uint32_t number, int32_t endMode)
{
    if (Has(number))
        return -1;
    return StartAlways(slot, number, endMode);
}

CharacterEffectList::Entry* CharacterEffectList::StartWithMotions(int32_t slot, uint32_t number, int32_t endMode,
                                                                  int32_t motion1, int32_t motion2, int32_t motion3)
{
    Entry entry;
    entry.number = number;
    entry.endMode = endMode;
    entry.motions[0] = motion1;
    entry.motions[1] = motion2;
    entry.motions[2] = motion3;
    return Append(slot, entry);
}

CharacterEffectList::Entry* CharacterEffectList::StartWithMotionsUnique(int32_t slot, uint32_t number,
                                                                        int32_t endMode, int32_t motion1,
                                                                        int32_t motion2, int32_t motion3)
{
    if (Entry* existing = FindMutable(number))
        return existing;
    return StartWithMotions(slot, number, endMode, motion1, motion2, motion3);
}

int32_t CharacterEffectList::StartUntilFrame(int32_t slot, uint32_t number, int32_t endMode, int32_t motion1,
                                             float frame1)
{
    Entry entry;
    entry.number = number;
    entry.endMode = endMode;
    entry.motions[0] = motion1;
    entry.frames[0] = frame1;
    return Append(slot, entry)->handle;
}

int32_t CharacterEffectList::StartUntilFrameUnique(int32_t slot, uint32_t number, int32_t endMode,
                                                   int32_t motion1, float frame1)
{
    if (Has(number))
        return -1;
    return StartUntilFrame(slot, number, endMode, motion1, frame1);
}

int32_t CharacterEffectList::Restart(int32_t slot, const Entry* entry)
{
    if (entry == nullptr || Has(entry->number))
        return -1;
    // The entry may live in this list's storage, which the append can move.
    const Entry copy = *entry;
    return Append(slot, copy)->handle;
}

void CharacterEffectList::StartNamed(const void* attachTarget, const char* name, int32_t motionId)
{
    Entry entry;
    entry.number = 0xFFFFFFFFu;
    entry.endMode = kEndNever;
    CopyEntryName(entry.name, name);
    const int32_t kind = NamedKind(entry.name);
    if (kind == kNamedKindAttach && std::strstr(entry.name, "_bladeblur") != nullptr) {
        entry.endMode = kEndOffMotions;
        entry.motions[0] = motionId;
    }
    entry.handle = CreateCharacterEffectByFileName(attachTarget, entry.name, kind,
                                                                          m_effectSet, m_namedFlag, m_namedParameter);
    ReportNamedStart(entry, kind);
    m_entries.push_back(entry);
}

int32_t CharacterEffectList::AddModelEffect(const void* request, const char* name)
{
    if (name == nullptr)
        return -1;
    Entry entry;
    entry.number = 0xFFFFFFFFu;
    entry.endMode = kEndNever;
    CopyEntryName(entry.name, name);
    // The manager gets the whole name (model records hold up to 64 bytes).
    const int32_t kind = NamedKind(name);
    entry.handle = CreateCharacterEffectByFileName(request, name, kind,
                                                                          m_effectSet, m_namedFlag, m_namedParameter);
    ReportNamedStart(entry, kind);
    m_entries.push_back(entry);
    return entry.handle;
}

void CharacterEffectList::StopAndRemove(size_t index)
{
    Entry& entry = m_entries[index];
    if (entry.handle != -1) {
        StopCharacterEffect(entry.handle, kStopAtDefaultFade);
        entry.handle = -1;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void CharacterEffectList::Stop(uint32_t number)
{
    for (size_t i = 0; i < m_entries.size();) {
        if (m_entries[i].number == number)
            StopAndRemove(i);
        else
            ++i;
    }
}

void CharacterEffectList::StopByName(const char* name)
{
    if (name == nullptr)
        return;
    for (size_t i = 0; i < m_entries.size();) {
        if (std::strcmp(m_entries[i].name, name) == 0)
            StopAndRemove(i);
        else
            ++i;
    }
}

void CharacterEffectList::DestroyAll()
{
    if (m_entries.empty())
        return;
    for (Entry& entry : m_entries) {
        if (entry.handle != -1) {
            DestroyCharacterEffect(entry.handle);
            entry.handle = -1;
        }
    }
    std::vector<Entry>().swap(m_entries);
}

void CharacterEffectList::SetAllVisible(bool visible)
{
    for (const Entry& entry : m_entries)
        if (entry.handle != -1)
            SetCharacterEffectVisible(entry.handle, visible);
}

bool CharacterEffectList::EndsAt(const Entry& entry, int32_t motion, float frame)
{
    switch (entry.endMode) {
    // An empty motion 1 (-1) matches no motion, not even "none".
    case kEndOffMotionOrAtFrame:
        return entry.motions[0] == -1 || motion != entry.motions[0] || Reached(frame, entry.frames[0]);
    case kEndAtFrame:
        return entry.motions[0] != -1 && motion == entry.motions[0] && Reached(frame, entry.frames[0]);
    case kEndOffMotions:
        for (int32_t i = 0; i < kMotionCount; ++i)
            if (entry.motions[i] != -1 && entry.motions[i] == motion)
                return false;
        return true;
    case kEndOnMotionsAtFrame:
        for (int32_t i = 0; i < kMotionCount; ++i)
            if (entry.motions[i] != -1 && entry.motions[i] == motion &&
                (entry.frames[i] == -1.0f || Reached(frame, entry.frames[i])))
                return true;
        return false;
    case kEndNever:
        return false;
    default:
        return true;
    }
}

void CharacterEffectList::Update(const CharacterObject* character)
{
    if (character == nullptr)
        return;
    UpdateAt(character->animation.GetMotionId(), character->animation.GetPosition() * kEffectFramesPerSecond);
}

void CharacterEffectList::UpdateAt(int32_t motion, float frame)
{
    if (m_entries.empty())
        return;
    for (size_t i = 0; i < m_entries.size();) {
        const Entry& entry = m_entries[i];
        const bool ends = EndsAt(entry, motion, frame);
        if (entry.handle != -1 && !ends && !IsCharacterEffectFinished(entry.handle)) {
            ++i;
            continue;
        }
        StopAndRemove(i);
    }
}

}  // namespace Character
