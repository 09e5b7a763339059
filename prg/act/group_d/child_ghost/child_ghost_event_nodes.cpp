// The child ghosts' event macros, the hide-and-seek mini game, pad control
// and the starting values of a new behaviour. Until their bodies are built
// the nodes are provisional: an own Check fails and Run answers failure
// without writing.
#include <cstdint>

#include "act/group_d/child_ghost/child_ghost_instances.h"
#include "act/group_d/child_ghost/child_ghost_nodes.h"
#include "act/group_d/child_ghost/child_ghost_pending.h"

namespace CharacterAct::ChildGhost {

QM_CHILD_PENDING_LEAF(EVENT)
QM_CHILD_PENDING_RUN(Initialize)
QM_CHILD_PENDING_CHECK(MINI_GAME)
QM_CHILD_PENDING_LEAF(MINI_GAME_CHECK_STATUS)
QM_CHILD_PENDING_RUN(ZARNE_KAKURENBO)
QM_CHILD_PENDING_RUN(PAD_CONTROL)

QM_CHILD_INSTANTIATE(EVENT);
QM_CHILD_INSTANTIATE(Initialize);
QM_CHILD_INSTANTIATE(MINI_GAME);
QM_CHILD_INSTANTIATE(MINI_GAME_CHECK_STATUS);
QM_CHILD_INSTANTIATE(ZARNE_KAKURENBO);
QM_CHILD_INSTANTIATE(PAD_CONTROL);

}  // namespace CharacterAct::ChildGhost
