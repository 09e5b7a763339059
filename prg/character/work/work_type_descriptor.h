// Character::WorkTypeDescriptor: the class tag a character's typed work slot
// carries beside the work pointer. Each work class has one static
// descriptor naming its parent's; a test for a class compares `self` with
// that class's own descriptor, so a derived class never passes for its base.
#pragma once

namespace Character {

struct WorkTypeDescriptor {
    const WorkTypeDescriptor* parent;
    const WorkTypeDescriptor* self;
};

// The descriptor of the plain character work, the root of every chain.
inline const WorkTypeDescriptor kRootWorkDescriptor{nullptr, &kRootWorkDescriptor};

}  // namespace Character
