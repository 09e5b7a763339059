// The shape of a built tree as a test asserts it: a node's class, and its
// children's classes and values in push order.
//
// Header-only; for test programs that link the game.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>

#include "character/act/behavior_node.h"

namespace testsupport {

// `node` is a T, and its children (none for a leaf) are exactly the
// classes Children, in push order, each of value 1.
template <class T, class... Children>
::testing::AssertionResult HasShape(const Act::BehaviorNode* node)
{
    if (node == nullptr)
        return ::testing::AssertionFailure() << "no node";
    if (typeid(*node) != typeid(T))
        return ::testing::AssertionFailure() << "a " << typeid(*node).name() << " in place of " << typeid(T).name();
    const auto* composite = dynamic_cast<const Act::CompositeBehaviorNode*>(node);
    const int32_t count = composite != nullptr ? composite->GetChildCount() : 0;
    if (count != static_cast<int32_t>(sizeof...(Children)))
        return ::testing::AssertionFailure() << count << " children in place of " << sizeof...(Children);
    const std::type_info* expected[] = {&typeid(Children)..., nullptr};
    for (int32_t i = 0; i < count; ++i) {
        const Act::BehaviorNode* child = composite->GetChild(i);
        if (child == nullptr)
            return ::testing::AssertionFailure() << "child " << i << " is missing";
        if (typeid(*child) != *expected[i])
            return ::testing::AssertionFailure() << "child " << i << " is a " << typeid(*child).name();
        if (child->GetPriority() != 1)
            return ::testing::AssertionFailure() << "child " << i << " has value " << child->GetPriority();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
