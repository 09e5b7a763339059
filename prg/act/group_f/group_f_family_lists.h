// Each kind's name lists, defined with its family's names; the kind table
// of group_f_names.cpp gathers them.
//
// Immutable data; any thread may read.
#pragma once
#include "act/group_f/group_f_names.h"

namespace CharacterAct::GroupF {

extern const GroupFLists kHakomeKLists;
extern const GroupFLists kHakomeGLists;
extern const GroupFLists kKubitsuriKLists;
extern const GroupFLists kKubitsuriGLists;
extern const GroupFLists kTobioriKLists;
extern const GroupFLists kTobioriGLists;
extern const GroupFLists kJishouKLists;
extern const GroupFLists kJishouGLists;
extern const GroupFLists kYuukonKLists;

}  // namespace CharacterAct::GroupF
