#include "act/group_f/group_f_names.h"

#include "act/group_f/group_f_family_lists.h"

namespace CharacterAct::GroupF {
namespace {

// By kind, in type order.
constexpr const GroupFLists* kGroupFLists[kKindCount] = {
    &kHakomeKLists, &kHakomeGLists, &kKubitsuriKLists, &kKubitsuriGLists, &kTobioriKLists,
    &kTobioriGLists, &kJishouKLists, &kJishouGLists,   &kYuukonKLists,
};

}  // namespace

const GroupFLists& GetGroupFLists(GroupFKind kind) { return *kGroupFLists[kind]; }

}  // namespace CharacterAct::GroupF
