// Character bank sets: the story names which bank set the character bank
// should hold; one global Game::BankSetCharacter carries the switch from
// the current set to the requested one over a few update steps (queue the
// releases, then the loads, then wait for them).
//
// Beside the requested set the bank set may hold a second one (a start
// point's second set): its description's content joins every content the
// set builds, until the next reset or another second set.
//
// Switch states, kept in a ring of four: 0 idle, 3 releasing, 4 and 5
// loading, 6 waiting for the loads, 7 done. A switch takes at least two
// steps: releases are queued in the first, loads in the second.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game {

struct BankSetDescription;
struct BankSetTable;
struct CharacterBankContent;

class BankSetBase {
public:
    BankSetBase() = default;
    virtual ~BankSetBase() = default;

    virtual void ReleaseObsolete(uint16_t previousId, uint16_t currentId) = 0;
    virtual void LoadCurrent(uint16_t currentId) = 0;
    virtual const BankSetDescription* FindDescription(uint16_t id) const = 0;
    virtual bool IsLoadDone() const = 0;

    // One step of the switch.
    void Update();
    // The state at the read position (0 idle).
    int32_t GetState() const { return m_states[m_readIndex % kRingSize]; }

    uint16_t m_pendingId = 0;
    uint16_t m_previousId = 0;
    uint16_t m_currentId = 0;
    uint16_t m_secondId = 0;  // 0: none
    const BankSetTable* m_table = nullptr;
    bool m_enabled = false;
    uint32_t m_command = 0;  // last bank command of the switch

    static constexpr uint32_t kRingSize = 4;
    int32_t m_states[kRingSize] = {};
    uint32_t m_readIndex = 0;
    uint32_t m_writeIndex = 0;

private:
    void WriteState(int32_t state);
};

// The switch on the character bank.
class BankSetCharacter final : public BankSetBase {
public:
    void ReleaseObsolete(uint16_t previousId, uint16_t currentId) override;
    void LoadCurrent(uint16_t currentId) override;
    const BankSetDescription* FindDescription(uint16_t id) const override;
    bool IsLoadDone() const override;
};

// The global character bank set.
BankSetCharacter& GetCharacterBankSet();

// Enabled, no ids, no table, no command, the ring idle. At every in-game
// set-up.
void ResetCharacterBankSet();
// Selects table 0 to 31 (none otherwise).
void SetCharacterBankSetTable(int32_t tableIndex);
// While enabled: the id becomes pending (0 when it is the current one).
void RequestCharacterBankSet(uint16_t id);
// While enabled: `id` becomes the second set (0: none). With no switch
// pending, the current set is asked for again, so that what the second
// adds or drops reaches the bank.
void AddCharacterBankSet(uint16_t id);
// The pending id when there is one, else the current one.
uint16_t GetCharacterBankSetId();
// The switch to `id` has finished.
bool IsCharacterBankSetReady(uint16_t id);
// Whether the character bank holds what set `id`'s description (with the
// second set's) asks for: the same entries, no more and no fewer; false
// for an id without a description or with an empty one.
bool IsBankSetLoaded(uint16_t id);
void UpdateCharacterBankSet();
// The content of the pending set's description, or the current set's,
// with the second set's; nothing when both ids are 0 or there is no
// description.
void BuildCharacterBankSetContent(CharacterBankContent& content);
// Whether a live character of instance 0 uses a set that the present
// content holds and set `id` (with the second set) does not.
bool HasLiveCharactersOutsideBankSet(uint16_t id);

}  // namespace Game
