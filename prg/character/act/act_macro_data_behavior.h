// Character::ActMacroDataBehavior: the behaviour host of a character. It
// holds a kind's four tree roots (decision, movement, start-up and manual
// control) and runs the start-up tree once at installation, then the
// decision tree (Decide) and the movement tree (Move) once per step.
//
// The trees talk through the character's blackboard by conventions the
// host keeps:
// - the decision tree picks acts by index in the kind's decide act list,
//   the movement tree performs them by index in its move act list; the
//   act table translates by name (a name the move list lacks gives -1, a
//   name it lists twice its later index);
// - modes and act macros are global ids between runs and list indices
//   while a tree runs; the host converts them around every run;
// - the behaviour clock, tick count, behaviour time and act timer advance
//   once per Decide; the act trigger (ActChanged) fires when the act
//   changes, its timer runs out or an end is requested.
//
// A builder constructs the host, calls Setup, and only when the act table
// is not empty makes the four roots in the host's allocator and assigns
// the three lists. The host owns the roots, the act table and the lists'
// arrays; the name lists themselves are the kind's static data.
//
// Thread rules: update thread only; no lock.
#pragma once
#include <cstdint>

#include "character/act/act_behavior.h"
#include "character/act/act_name_list.h"

namespace Act {
class BehaviorNode;
}

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {

class ActMacroDataBehavior : public ActBehaviorBase {
public:
    using NameList = ActNameList;
    using ModeList = ActModeList;
    using MacroList = ActMacroList;

    struct NameRange {
        const ActNameView* first = nullptr;
        const ActNameView* end = nullptr;
    };
    struct ActTable {
        int32_t* first = nullptr;
        int32_t* end = nullptr;
    };

    // An empty host over the kind's decide act list.
    ActMacroDataBehavior(const ActNameView* decideFirst, const ActNameView* decideEnd);
    ~ActMacroDataBehavior() override;

    // Builds the act table (the decide acts' move list indices) in the
    // character arena, which becomes the host's allocator.
    void Setup(const ActNameView* decideFirst, const ActNameView* decideEnd, const ActNameView* moveFirst,
               const ActNameView* moveEnd);
    bool HasActTable() const { return actTable.first != actTable.end; }
    int32_t GetActTableLength() const { return static_cast<int32_t>(actTable.end - actTable.first); }

    bool Initialize(Act::Blackboard* blackboard) override;
    void Decide(Act::Blackboard* blackboard, CharacterObject* character, float dt) override;
    void Move(Act::Blackboard* blackboard, CharacterObject* character) override;

    Act::BehaviorNode* comRoot = nullptr;
    Act::BehaviorNode* moveRoot = nullptr;
    Act::BehaviorNode* initializeRoot = nullptr;
    Act::BehaviorNode* padControlRoot = nullptr;
    NameRange decideActs;
    ActTable actTable;
    qmgl::IMemoryAllocator* allocator = nullptr;
    ModeList decideModes;
    ModeList moveModes;
    MacroList macros;
    ActOwnerRecord owner;
};

// The create-behaviour dispatcher: builds and installs the behaviour of a
// character type, answering whether the character got one. The behaviour
// builders register it; without one no character gets a behaviour.
using CreateBehaviorFunction = bool (*)(int32_t type, CharacterObject* character);
void SetCreateBehaviorDispatcher(CreateBehaviorFunction dispatcher);
CreateBehaviorFunction GetCreateBehaviorDispatcher();

}  // namespace Character
