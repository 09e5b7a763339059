// Explicit instantiation of a family class template for its kinds, for the
// family's .cpp files after the members' definitions.
#pragma once
#include "act/group_d/child_ghost/child_ghost_kind.h"

#define QM_CHILD_INSTANTIATE_FOR(NAME, KIND) template class NAME<CharacterAct::KIND##_ComBehavior::Kind>
#define QM_CHILD_INSTANTIATE(NAME)        \
    QM_CHILD_INSTANTIATE_FOR(NAME, BOY_K); \
    QM_CHILD_INSTANTIATE_FOR(NAME, GIRL_G); \
    QM_CHILD_INSTANTIATE_FOR(NAME, GIRL_K)
