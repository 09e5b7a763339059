#include "system/bank/bank_set.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "system/bank/bank_content.h"
#include "system/bank/bank_game_services.h"
#include "system/bank/character_bank_manager.h"
#include "system/loadset/load_set_id_helper.h"

namespace Game {
namespace {

// Constructed with the program: disabled until the first reset.
BankSetCharacter g_characterBankSet;

enum SwitchState : int32_t {
    kIdle = 0,
    kReleasing = 3,
    kLoadQueued = 4,
    kLoading = 5,
    kWaiting = 6,
    kDone = 7,
};

// The bank set names one requested set only, and a start point may ask for
// a second beside it: we keep the second id and join its content to the
// requested set's, so that both load and a switch releases neither. The
// join takes the second's load groups that the first lacks and lays its
// slot marks over the first's. False, the content untouched, when neither
// description has items.
bool BuildJoinedContent(const BankSetBase& set, uint16_t id, CharacterBankContent& content)
{
    const BankSetDescription* first = set.FindDescription(id);
    const bool built = first != nullptr && BuildBankContent(*first, content);
    const uint16_t secondId = set.m_secondId;
    const BankSetDescription* second = secondId != 0 && secondId != id ? set.FindDescription(secondId) : nullptr;
    if (second == nullptr)
        return built;
    CharacterBankContent extra;
    std::copy(std::begin(content.slots), std::end(content.slots), extra.slots);
    if (!BuildBankContent(*second, extra))
        return built;
    try {
        content.entries.reserve(content.entries.size() + extra.entries.size());
    } catch (const std::bad_alloc&) {
        return built;
    }
    for (BankEntry& entry : extra.entries)
        if (!content.HasEqualEntry(entry))
            content.entries.push_back(std::move(entry));
    std::copy(std::begin(extra.slots), std::end(extra.slots), content.slots);
    return true;
}

}  // namespace

void BankSetBase::WriteState(int32_t state)
{
    const uint32_t next = (m_writeIndex + 1) % kRingSize;
    if (next != m_readIndex % kRingSize) {
        m_states[next] = state;
        m_writeIndex = next;
    }
    if (m_writeIndex != m_readIndex % kRingSize)
        m_readIndex = (m_readIndex + 1) % kRingSize;
}

void BankSetBase::Update()
{
    for (;;) {
        switch (GetState()) {
        case kIdle:
            if (m_pendingId == 0)
                return;
            m_previousId = m_currentId;
            m_currentId = m_pendingId;
            m_pendingId = 0;
            WriteState(kReleasing);
            break;
        case kReleasing:
            ReleaseObsolete(m_previousId, m_currentId);
            WriteState(kLoadQueued);
            return;
        case kLoadQueued:
            WriteState(kLoading);
            break;
        case kLoading:
            LoadCurrent(m_currentId);
            WriteState(kWaiting);
            break;
        case kWaiting:
            if (!IsLoadDone())
                return;
            m_command = 0;
            WriteState(kDone);
            break;
        case kDone:
            WriteState(kIdle);
            break;
        default:
            // Not a state of the switch: back to idle, next step.
            WriteState(kIdle);
            return;
        }
    }
}

const BankSetDescription* BankSetCharacter::FindDescription(uint16_t id) const
{
    if (m_table == nullptr || m_table->descriptions == nullptr || id >= m_table->count)
        return nullptr;
    return &m_table->descriptions[id];
}

void BankSetCharacter::ReleaseObsolete(uint16_t /*previousId*/, uint16_t currentId)
{
    CharacterBankContent wanted;
    if (!BuildJoinedContent(*this, currentId, wanted))
        return;
    CharacterBankManager* bank = CharacterBankManager::GetInstance();
    CharacterBankContent present;
    BuildPresentCharacterContent(*bank, present);
    m_command = ReleaseObsoleteEntries(*bank, present, wanted);
}

void BankSetCharacter::LoadCurrent(uint16_t currentId)
{
    CharacterBankContent content;
    if (BuildJoinedContent(*this, currentId, content))
        m_command = ApplyBankContent(*CharacterBankManager::GetInstance(), content);
}

bool BankSetCharacter::IsLoadDone() const
{
    return CharacterBankManager::GetInstance()->IsCommandDone(m_command);
}

BankSetCharacter& GetCharacterBankSet()
{
    return g_characterBankSet;
}

void ResetCharacterBankSet()
{
    BankSetCharacter& set = g_characterBankSet;
    set.m_enabled = true;
    set.m_pendingId = 0;
    set.m_previousId = 0;
    set.m_currentId = 0;
    set.m_secondId = 0;
    set.m_table = nullptr;
    set.m_command = 0;
    for (int32_t& state : set.m_states)
        state = 0;
    set.m_readIndex = 0;
    set.m_writeIndex = 0;
}

void SetCharacterBankSetTable(int32_t tableIndex)
{
    g_characterBankSet.m_table = GetBankSetTable(tableIndex);
}

void RequestCharacterBankSet(uint16_t id)
{
    if (!g_characterBankSet.m_enabled)
        return;
    g_characterBankSet.m_pendingId = id == g_characterBankSet.m_currentId ? 0 : id;
}

void AddCharacterBankSet(uint16_t id)
{
    BankSetCharacter& set = g_characterBankSet;
    if (!set.m_enabled || id == set.m_secondId)
        return;
    set.m_secondId = id;
    if (set.m_pendingId == 0 && set.m_currentId != 0)
        set.m_pendingId = set.m_currentId;
}

uint16_t GetCharacterBankSetId()
{
    return g_characterBankSet.m_pendingId != 0 ? g_characterBankSet.m_pendingId
                                               : g_characterBankSet.m_currentId;
}

bool IsCharacterBankSetReady(uint16_t id)
{
    // A request never leaves the current id pending, but a second set added
    // to it does: the set is ready once that switch has run too.
    const BankSetCharacter& set = g_characterBankSet;
    const bool askedAgain = id != 0 && set.m_pendingId == id;
    return set.m_currentId == id && !askedAgain && set.GetState() == kIdle;
}

bool IsBankSetLoaded(uint16_t id)
{
    CharacterBankContent wanted;
    if (!BuildJoinedContent(g_characterBankSet, id, wanted))
        return false;
    CharacterBankContent present;
    BuildPresentCharacterContent(*CharacterBankManager::GetInstance(), present);
    if (present.entries.size() != wanted.entries.size())
        return false;
    for (const BankEntry& entry : wanted.entries)
        if (!present.HasEqualEntry(entry))
            return false;
    return true;
}

void UpdateCharacterBankSet()
{
    g_characterBankSet.Update();
}

void BuildCharacterBankSetContent(CharacterBankContent& content)
{
    const BankSetCharacter& set = g_characterBankSet;
    const uint16_t id = set.m_pendingId != 0 ? set.m_pendingId : set.m_currentId;
    if (id == 0)
        return;
    BuildJoinedContent(set, id, content);
}

bool HasLiveCharactersOutsideBankSet(uint16_t id)
{
    CharacterBankContent wanted;
    if (!BuildJoinedContent(g_characterBankSet, id, wanted))
        return false;
    CharacterBankContent present;
    BuildPresentCharacterContent(*CharacterBankManager::GetInstance(), present);
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    for (const BankEntry& entry : present.entries) {
        if (wanted.HasEqualEntry(entry))
            continue;
        for (const int32_t set : entry.ids) {
            const int32_t type = ids->GetCharacterId(set);
            if (type == 0)
                continue;
            if (HasBankCharacter(type, 0))
                return true;
        }
    }
    return false;
}

int32_t CharacterBankManager::CountGhostSlots() const
{
    CharacterBankContent content;
    BuildCharacterBankSetContent(content);
    int32_t count = 0;
    for (const CharacterSlotRecord& record : content.slots)
        count += record.ghostSlot != 0 ? 1 : 0;
    return count;
}

int32_t CharacterBankManager::CountGhostSetSlots() const
{
    CharacterBankContent content;
    BuildCharacterBankSetContent(content);
    int32_t count = 0;
    for (const CharacterSlotRecord& record : content.slots)
        count += record.ghostSet != 0 ? 1 : 0;
    return count;
}

}  // namespace Game
