// The template game's meshes and texture sets: every model of the set (the
// stage's rooms and door, the characters, the items) is a skeleton with
// boxes hung on its joints, written as a model file of its own with the
// project's model writer, and each model has a small texture set whose
// one texture is a checker of the model's own colour (TemplateTexturePixels
// gives the bytes a read-back must find).
//
// A model's geometry is what a real model carries: one vertex buffer of
// skinned vertices (position, blend weights and indices, normal, texture
// coordinate), one layout, a joint map over the whole skeleton with the
// inverse bind matrices of its joints, one index buffer, a material that
// samples texture 0 of the model's set, a sub-mesh per part and the mesh
// groups: list 0 (the main set) holds the parts every pass draws, first
// the opaque ones (its first range), then the translucent ones that the
// same passes draw after them (its second range); list 1 (the second-pass
// set) holds the parts a pass draws again on its own, which share the
// palette of the main set's first part, in its first range and in its
// second (what the depth-only pass before the forward parts draws). A
// model that wears cloth has, after its opaque parts, a part for each
// cloth it shows, whose vertices are the cloth's nodes.
//
// Thread rules: none; pure functions of their inputs.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "support/model/g1m_writer.h"

namespace testsupport::template_models {

// A box in the model's bind space; its vertices weigh on `joint` alone.
struct MeshBox {
    int32_t joint;
    float centre[3];
    float half[3];
};

// A value of a part's material that its shader takes before each draw: a
// parameter of the shader's own (one its accessories declare, say), by name,
// as one 32-bit word of the given parameter type (a float's bits or an int).
struct MaterialValue {
    const char* name;
    int32_t type;
    uint32_t word;
};
MaterialValue FloatValue(const char* name, float value);
MaterialValue IntValue(const char* name, int32_t value);

// One mesh entry: boxes drawn with the shader named `shader` (a model shader
// file's name, at most 16 characters), with its material's own values (a
// parameter list of the part's own; parts without values share an empty one).
struct MeshPart {
    const char* shader;
    std::vector<MeshBox> boxes;
    std::vector<MaterialValue> values = {};
};

// A mesh entry bound to one of the model's cloth parts (its reference,
// drawn with `shader`): its sub-mesh's vertices are the part's nodes in
// node order, weighing on `joint` alone, in rows of `rowLength` nodes, each
// cell between two rows two triangles; what the cloth draw moves them to
// is the part's stepped nodes.
struct ClothMeshPart {
    const char* shader;
    uint16_t reference;
    int32_t joint;
    uint32_t rowLength;
    std::vector<std::array<float, 3>> nodes;  // bind space
};

struct MeshSpec {
    std::vector<MeshPart> main;         // list 0, first range
    std::vector<MeshPart> secondRange;  // list 0, second range; may be empty
    std::vector<MeshPart> secondPass;   // list 1, first range; may be empty
    std::vector<MeshPart> secondPassSecondRange = {};  // list 1, second range; may be empty
    // List 0's first range after `main`: the parts that show the model's
    // cloth.
    std::vector<ClothMeshPart> cloth = {};
};

// The shaders the template's parts draw with: opaque parts with a normal
// and texture 0, translucent glass, a ghost's body, a ghost's translucent
// veil and a mirror.
constexpr const char kOpaqueShader[] = "STD_NT0";
constexpr const char kGlassShader[] = "STD_At";
constexpr const char kGhostShader[] = "T5GST00_N";
constexpr const char kVeilShader[] = "T5GST00_AtN";
// A stage mirror's pane, drawn with the image of the mirror's view.
constexpr const char kMirrorShader[] = "T5MIRROR";
// Tears on a face: blended over it in the first pass, added in the second.
constexpr const char kTearShader[] = "T5TEAR_AtNT0Tn";
// A person's materials, which show her wetness: her skin (rain drops), her
// clothes and costume parts (the wet cloth layers), her hair with the wet
// specular layer, and plain hair, whose look stays the same wet or dry.
// Her skin is rim lit: its package's files name the rim accessory.
constexpr const char kSkinShader[] = "T5SKWT00_NRi";
constexpr const char kClothesShader[] = "T5CHWT01_N";
constexpr const char kWetHairShader[] = "T5HAIR00_AtN";
constexpr const char kHairShader[] = "HAIR_AtN";

// The model file: `skeleton`, the inverse bind matrices of its joints and
// the geometry of `mesh`. Every box's joint must be one of the skeleton's.
// Chunks after the geometry (cloth, collision shapes) go in through `more`.
std::vector<uint8_t> ModelFile(const G1MSkeletonSpec& skeleton, const MeshSpec& mesh,
                               const std::function<void(G1MWriter&)>& more = {});

// A prop (an item, a cutscene's prop): a root joint and one child hung on
// it, which stands at `tip` (a camera's lens, a hand light's lamp), one
// chain so that the model's world matrix reaches both; boxes about the root
// (and `more` on either), and the ink of its texture's checker. Its model
// package holds one model set of no parts, named `name`, and the model's
// texture set; with `shapeTargets`, also the model's shape data: one morph
// set over its mesh whose target t moves each box's corners outwards by
// the halves of `shapeTargets[t]`'s box of the same place (body first,
// then `more`; their joints and centres are not read).
struct PropShape {
    const char* name;
    MeshBox body;
    std::vector<MeshBox> more;
    uint32_t ink;
    float tip[3];
    std::vector<std::vector<MeshBox>> shapeTargets = {};
};
std::vector<uint8_t> PropModelPackage(const PropShape& shape);

// The texture of a set: kTextureSide x kTextureSide texels of four bytes
// (red, green, blue, alpha), rows top first; 4 x 4 cells alternate between
// `ink` (0xRRGGBB) and its complement, every alpha 255.
constexpr uint32_t kTextureSide = 16;
std::vector<uint8_t> TexturePixels(uint32_t ink);
// The texture set file of that one texture.
std::vector<uint8_t> TextureFile(uint32_t ink);
// A texture set file of one such texture per ink, in order.
std::vector<uint8_t> TextureListFile(const std::vector<uint32_t>& inks);

}  // namespace testsupport::template_models
