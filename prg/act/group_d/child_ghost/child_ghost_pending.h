// The provisional bodies of the family's classes whose behaviour is still
// to be built: an own Check fails and Run answers failure without writing,
// so the decision tree passes the node by. For the family's .cpp files.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

#define QM_CHILD_PENDING_LEAF(NAME)                  \
    template <class K>                               \
    bool NAME<K>::Check(Act::Blackboard&)            \
    {                                                \
        return false;                                \
    }                                                \
    template <class K>                               \
    int32_t NAME<K>::Run(Act::Blackboard&)           \
    {                                                \
        return Act::kBehaviorFailure;                \
    }
#define QM_CHILD_PENDING_RUN(NAME)                   \
    template <class K>                               \
    int32_t NAME<K>::Run(Act::Blackboard&)           \
    {                                                \
        return Act::kBehaviorFailure;                \
    }
#define QM_CHILD_PENDING_CHECK(NAME)                 \
    template <class K>                               \
    bool NAME<K>::Check(Act::Blackboard&)            \
    {                                                \
        return false;                                \
    }

