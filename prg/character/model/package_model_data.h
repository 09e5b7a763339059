// A character's model data record made from a model package, for the
// characters whose load set holds a package instead of a record: entry 0
// is the package's first model, with the package's other models as its
// attachments, and the package's name index names them (the costume's
// parts, the models the facial motions play on).
//
// Thread rules: update thread (characters are set up and released there).
#pragma once
#include <cstdint>

namespace System {
class ModelPackageResource;
}

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {

class CharacterObject;
struct CharacterModelData;

// Most models one record takes from a package.
constexpr int32_t kMostPackageModels = 16;

// A record over `package`'s models from `arena`, which the caller frees
// (with the arena) once no character shows it; null for an empty package
// or when the arena is full.
CharacterModelData* MakePackageModelData(const System::ModelPackageResource* package, qmgl::IMemoryAllocator* arena);

// Sets `character`'s model up from `package` (variant 0) with a record of
// its own (game arena), which the character frees when its models are
// released (ReleaseCharacterModels), or when a later call replaces it.
// Nothing without a package.
void SetupModelFromPackage(CharacterObject* character, const System::ModelPackageResource* package);

// Frees `modelData` when it is a record SetupModelFromPackage made for a
// character (true); nothing for any other.
bool ReleaseOwnedModelData(const void* modelData);

}  // namespace Character
