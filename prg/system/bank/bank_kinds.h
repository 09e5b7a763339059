// The ten bank kinds: one Game::BankManager singleton per kind of content,
// each with its own slot size and count, and the functions that act on all
// banks at once. The common and common-effect banks are set up at boot and
// live across runs; the eight run banks are set up for each in-game run and
// released at its end.
//
// Thread rules: update thread only, except ReleaseAllBanksNow (shutdown,
// after the update thread has ended).
#pragma once
#include <cstdint>

#include "system/singleton_ptr.h"
#include "system/bank/bank_manager.h"

class LoadSet;

namespace Game {

// Slot size, budget and slot count of a kind.
struct BankLayout {
    uint64_t slotSize;
    uint64_t budget;
    int32_t slotCount;
};

#define QM_BANK_KIND(Name)                                                                    \
    class Name : public BankManager,                                                          \
                 public stxx::singleton<Name, System::SingletonPolicy>,                       \
                 public System::SingletonPolicy::context<Name> {                              \
    public:                                                                                   \
        static Name* GetInstance() { return System::SingletonPtr<Name>::GetInstance(); }      \
        static const BankLayout kLayout;                                                      \
        using BankManager::Initialize;                                                        \
        /* With the kind's own layout. */                                                     \
        void Initialize() { BankManager::Initialize(kLayout.slotSize, kLayout.budget, kLayout.slotCount); }

QM_BANK_KIND(BgBankManager)
};

QM_BANK_KIND(StageBankManager)
    StageBankManager() { m_exactListMatch = 0; }  // a list matches any group holding all its ids
};

QM_BANK_KIND(PlayerBankManager)
};

QM_BANK_KIND(MissionBankManager)
    // Appends `index`, then the ids of mission extra row `row` (0 to 26)
    // that are not 0xFFFF and not held by the common bank.
    static void BuildMissionList(int32_t index, int32_t row, System::LoadsetList& out);
    bool IsMissionLoaded(int32_t index, int32_t row);
    void LoadMission(int32_t index, int32_t row);
};

QM_BANK_KIND(RtmBankManager)
};

QM_BANK_KIND(ZoneBankManager)
};

QM_BANK_KIND(PhotoModeBankManager)
};

QM_BANK_KIND(CommonBankManager)
    // Queues the common sets into slot 0 and keeps the command number.
    void LoadCommonSets();
    bool IsLoaded() const { return m_loadCommand != 0 && IsCommandDone(m_loadCommand); }
    // Binds the character parameter table to the first raw file of the
    // common data set (instance 0, its own slot or its parents') and the
    // item data block to the second; nothing for a set or file that is not
    // there.
    static void PublishCommonTables();

private:
    uint32_t m_loadCommand = 0;
};

QM_BANK_KIND(CommonEffectBankManager)
    void LoadCommonEffectSet();
    bool IsLoaded() const { return m_loadCommand != 0 && IsCommandDone(m_loadCommand); }
    // The live common effect set (instance 0), or null.
    static LoadSet* FindCommonEffectLoadSet();

private:
    uint32_t m_loadCommand = 0;
};

#undef QM_BANK_KIND

// The common sets, in request order.
constexpr int32_t kCommonSetCount = 19;
extern const int32_t kCommonSets[kCommonSetCount];
// The common effect set.
constexpr int32_t kCommonEffectSet = 478;
// The common data tables' set.
constexpr int32_t kCommonDataSet = 479;

// Rows of the mission extra table.
constexpr int32_t kMissionExtraRowCount = 27;

// Update of every bank: background, stage, character, common, common effect,
// player, mission, events, zone, photo mode.
void UpdateAllBanks();
// ReleaseAll of the eight run banks (the character bank's own form).
void ReleaseRunBanks();
// True while any run bank is releasing everything.
bool IsAnyRunBankReleasing();
bool AreCommonBanksLoaded();
// True while any of the ten banks has a command queued.
bool AnyBankHasQueuedCommands();
// ReleaseAllNow of all ten, in the update order.
void ReleaseAllBanksNow();
// Initialises the eight run banks in set-up order (background, stage,
// character, player, mission, events, zone, photo mode); `observe`, when
// given, is told each bank's name ("stage bank") just before.
void InitializeRunBanks(void (*observe)(const char* bank) = nullptr);

}  // namespace Game
