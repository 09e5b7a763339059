// The character module's load-set resources (System::LoadSetResourceKind):
// animation packs, animation scripts and collision data; their
// registration and the lookups of a set chain's animation slots.
#pragma once

class LoadSet;

namespace System {
template <class T>
class FileDataResource;
struct ModelMotionData;
}

namespace Animation {
class AnimationPackData;
class ScriptResource;
}  // namespace Animation

namespace Character {

// Makes the load sets' animation pack, animation script and collision
// files their resources.
void RegisterLoadSetResources();
// The camera motions of the chain's second motion package (the record a
// character's model motion lookups read), or null. Update thread: the
// package builds the table at the first call.
const System::ModelMotionData* FindCameraMotionsInChain(const LoadSet& set);

}  // namespace Character

namespace Animation {

// The animation pack / animation script of the set's chain (the first set
// of it that publishes one), or null.
System::FileDataResource<AnimationPackData>* FindAnimationPackData(const LoadSet& set);
ScriptResource* FindScriptInChain(const LoadSet& set);

}  // namespace Animation
