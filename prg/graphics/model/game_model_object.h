// The game's drawable models: an engine model object wrapped in one of four
// classes that add the per-model operators (model_operators.h), the model's
// bounds, its joint and attach matrices and its shadow caster. One factory
// picks the class from the model data; game code holds a handle of three
// pointers and drives the model through the class's control table, and the
// draw code reaches it through the draw-callback table each object's engine
// record points to.
//
// Kinds: 0 ModelObject, 1 FacialModelObject, 2 ClothModelObject,
// 3 ClothFacialModelObject.
//
// A clone of a cloth model shares the cloth set of its source: the set
// counts its holders and is destroyed once, after the last holder releases
// it. Only the object that built the set steps it; a clone draws the node
// values it copied when it was made.
//
// Shape data (a G1H morph-target resource): the model holds the resource,
// the engine morph instance that drives it for this model, and its own copy
// of the model data, which draws from the instance's private buffer table
// and keeps the shared model data as its source; a clone draws its
// source's copy and binds no shape of its own. Releasing the model hands the
// copy and the instance to the resource setup queue, which lets them go on
// the update side once its render side has passed them, since a frame being
// drawn may still read the copy's buffers.
//
// Thread rules: created, updated, cloned and destroyed on the update
// thread; the draw callbacks run on the render thread while the object
// belongs to a frame record being drawn.
#pragma once
#include <cstdint>

#include "graphics/model/model_operators.h"
#include "graphics/model/model_primitive_sets.h"
#include "qmgl/cloth/cloth_model_object.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/model/model_object.h"

namespace qmgl {
class CClothSet;
class CExpressionResource;
class CG1AAnimation;
class CG1HResource;
class CG1MModel;
class CG2AAnimation;
class CMorphInstance;
class CPoseBuffer;
class CShader;
class CShadowMapper;
class IMemoryAllocator;
struct S_G1M_MESH_GROUP;
}  // namespace qmgl

namespace Graphics {

class Renderer;
class RenderFrame;
struct ModelControlTable;

enum ModelKind : int32_t {
    kPlainModel = 0,
    kFacialModel = 1,
    kClothModel = 2,
    kClothFacialModel = 3,
    kModelKindCount = 4,
};

// The model's box and what is derived from it.
struct ModelBounds {
    Math::Vector4 minimum{};
    Math::Vector4 maximum{};
    Math::Vector4 centre{};
    Math::Vector4 halfExtent{};
    float radius = 0.0f;
    // Centre, half extents and the radius of the box's sphere from the
    // corners (fourth components 0).
    void Derive();
};

// How the factory's caller holds a model.
struct ModelObjectHandle {
    qmgl::IMemoryAllocator* allocator = nullptr;  // frees the object after Destroy
    qmgl::CModelObject* object = nullptr;
    const ModelControlTable* control = nullptr;
};

// A cloth set and the number of objects that hold it.
struct SharedClothSet {
    qmgl::CClothSet* set = nullptr;
    int32_t holders = 0;
    qmgl::IMemoryAllocator* allocator = nullptr;  // where this record lives
};

// The members every game model class adds after its operators.
struct GameModelState {
    ModelBounds bounds;
    Math::Matrix44* jointMatrices = nullptr;
    uint32_t jointMatrixCount = 0;
    qmgl::IMemoryAllocator* jointAllocator = nullptr;
    Math::Matrix44* attachMatrices = nullptr;
    uint32_t attachMatrixCount = 0;
    qmgl::IMemoryAllocator* attachAllocator = nullptr;
    qmgl::CShadowMapper* shadowCaster = nullptr;
    qmgl::S_ALLOCATION_TAG allocationTag{};
    qmgl::IMemoryAllocator* allocator = nullptr;  // the one the object came from
    // Shape data; all null without it. The copy's vertex-buffer table is
    // the per-model record the resource made for this model.
    qmgl::CG1HResource* shapeData = nullptr;        // one reference
    qmgl::CMorphInstance* shapeInstance = nullptr;  // one reference
    qmgl::CG1MModel* modelDataCopy = nullptr;       // one reference
    const qmgl::CG1MModel* skeleton = nullptr;  // whose joints the attach matrices follow
    SharedClothSet* cloth = nullptr;             // cloth classes only
    ModelPrimitiveSets primitiveSets;            // what its sets draw, built when it is made
    bool stepsCloth = false;                     // this object built the set
    bool matricesValid = false;
    // The facial value a story event set (opcode 236), and its set mark.
    float facialValue = 0.0f;
    uint8_t facialValueSet = 0;
};

// Folds an operator list into the adapter chain rooted at NullOperator.
template <class Previous, class... Operators>
struct FoldOperators {
    using type = Previous;
};
template <class Previous, class Operator, class... Rest>
struct FoldOperators<Previous, Operator, Rest...> {
    using type = typename FoldOperators<ModelOperatorAdapter<Previous, Operator>, Rest...>::type;
};

template <class Base, class... Operators>
class ModelObjectHelper : public Base, public FoldOperators<NullOperator, Operators...>::type {
public:
    template <class Operator>
    Operator& Get()
    {
        return static_cast<Operator&>(*this);
    }
    template <class Operator>
    const Operator& Get() const
    {
        return static_cast<const Operator&>(*this);
    }

    GameModelState state;
};

class ModelObject final
    : public ModelObjectHelper<qmgl::CModelObject, TimerOperator, WindOperator, WetOperator, GhostOperator,
                               LightMapOperator> {
public:
    static constexpr int32_t kKind = kPlainModel;
    ~ModelObject() override;
    void ReleaseResources() override;
};

class FacialModelObject final
    : public ModelObjectHelper<qmgl::CExpressiveModelObject, TimerOperator, WindOperator, WetOperator,
                               GhostOperator, LightMapOperator> {
public:
    static constexpr int32_t kKind = kFacialModel;
    ~FacialModelObject() override;
    void ReleaseResources() override;
};

class ClothModelObject final
    : public ModelObjectHelper<qmgl::CClothModelObject, TimerOperator, WindOperator, WetOperator, GhostOperator,
                               LightMapOperator, ClothOperator> {
public:
    static constexpr int32_t kKind = kClothModel;
    ~ClothModelObject() override;
    void ReleaseResources() override;
};

class ClothFacialModelObject final
    : public ModelObjectHelper<qmgl::CClothExpressiveModelObject, TimerOperator, WindOperator, WetOperator,
                               GhostOperator, LightMapOperator, ClothOperator> {
public:
    static constexpr int32_t kKind = kClothFacialModel;
    ~ClothFacialModelObject() override;
    void ReleaseResources() override;
};

// Two animations sampled into the joint matrices (the second may be null).
struct ModelAnimationSample {
    const qmgl::CG1AAnimation* first = nullptr;
    const qmgl::CG1AAnimation* second = nullptr;
    float firstTime = 0.0f;
    float secondTime = 0.0f;
    float weight = 0.0f;
    uint32_t group = 0;
};

// The weights a model's shape is driven by: a morph-weight G2A or G1A
// (either may be null).
struct ModelShapeAnimation {
    const qmgl::CG2AAnimation* g2a = nullptr;
    const qmgl::CG1AAnimation* g1a = nullptr;
};

// The interface game code drives a model through; every entry takes the
// handle's object, which must be of the table's class.
struct ModelControlTable {
    void (*setBindPose)(qmgl::CModelObject* object);
    void (*sampleAnimation)(qmgl::CModelObject* object, const ModelAnimationSample& sample);
    void (*applyAnimation)(qmgl::CModelObject* object, const qmgl::CG2AAnimation* animation, float time);
    // The shape's weights at `time` into the buffers the model draws; nothing
    // without shape data.
    void (*driveShape)(qmgl::CModelObject* object, const ModelShapeAnimation& weights, float time);
    void (*updateWorldMatrices)(qmgl::CModelObject* object, const Math::Matrix44* parent);
    ModelObjectHandle (*clone)(qmgl::CModelObject* object, qmgl::IMemoryAllocator* allocator,
                               const qmgl::S_ALLOCATION_TAG* tag);
    void (*destroy)(qmgl::CModelObject* object);
    qmgl::CClothSet* (*getClothSet)(const qmgl::CModelObject* object);
    Math::Matrix44* (*getJointMatrix)(qmgl::CModelObject* object, int32_t joint);
    qmgl::CG1MModel* (*getModelData)(const qmgl::CModelObject* object);
    // The mesh group of the model's set `row` (0 the main set, 1 the
    // second-pass set) at the model's index; null outside the model data.
    const qmgl::S_G1M_MESH_GROUP* (*getModelRecord)(const qmgl::CModelObject* object, int32_t row);
    int32_t (*getKind)(const qmgl::CModelObject* object);
    void (*setJointMatrix)(qmgl::CModelObject* object, int32_t joint, const Math::Matrix44& matrix);
    qmgl::S_MODEL_OBJECT* (*getRecord)(qmgl::CModelObject* object);
    void (*setPose)(qmgl::CModelObject* object, const qmgl::CPoseBuffer& pose);
    void (*update)(qmgl::CModelObject* object, float dt);
    ModelBounds* (*getBounds)(qmgl::CModelObject* object);
};

// What a model's draw reaches for each primitive it draws.
struct ModelDrawPrimitive {
    uint8_t drawKind = 0;           // 1: a mesh part bound to cloth nodes
    uint16_t clothIndex = 0;        // the part's 16-bit list index field
    ClothNodeBlock* clothNodes = nullptr;  // where its node values go
};

// The table every object's engine record points to (its draw pointer).
struct ModelDrawCallbacks {
    Math::Matrix44* (*getJointMatrix)(qmgl::CModelObject* object, int32_t joint);
    void (*beginModelDraw)(qmgl::CModelObject* object, Renderer* renderer, RenderFrame* frame,
                           qmgl::CShader* shader, const ModelDrawPrimitive* primitive);
    void (*endModelDraw)(qmgl::CModelObject* object, Renderer* renderer, RenderFrame* frame,
                         qmgl::CShader* shader, const ModelDrawPrimitive* primitive);
    bool (*shouldQueue)(qmgl::CModelObject* object, Renderer* renderer, RenderFrame* frame);
    ModelBounds* (*getBounds)(qmgl::CModelObject* object);
    int32_t (*getKind)(const qmgl::CModelObject* object);
    void (*setShadowCaster)(qmgl::CModelObject* object, qmgl::CShadowMapper* caster);
    qmgl::CShadowMapper* (*getShadowCaster)(const qmgl::CModelObject* object);
    void (*reserved)(qmgl::CModelObject* object);
};

// The callback table of an object made by the factory (its engine record's
// draw pointer); null for any other object.
const ModelDrawCallbacks* GetModelDrawCallbacks(const qmgl::CModelObject* object);
// The ghost transparency of an object of `kind` (1.0 for a kind outside 0-3).
float GetModelTransparency(int32_t kind, const qmgl::CModelObject* object);
// The control table of a kind (null outside 0-3).
const ModelControlTable* GetModelControlTable(int32_t kind);

// Builds the model of the class its data asks for: cloth when the model
// data has cloth sections, facial when expression data is given. A failed
// allocation answers a handle without object. `skeleton` (null: the model's
// own) gives the joints the attach matrices follow.
ModelObjectHandle CreateModelObject(qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* modelData,
                                    const qmgl::S_ALLOCATION_TAG* tag, qmgl::CExpressionResource* expression,
                                    const qmgl::CG1MModel* skeleton);
// The same, then given `shape` (null: none) through SetShapeData; a model
// whose shape cannot be bound is made without it.
ModelObjectHandle CreateModelObject(qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* modelData,
                                    const qmgl::S_ALLOCATION_TAG* tag, qmgl::CG1HResource* shape,
                                    qmgl::CExpressionResource* expression, const qmgl::CG1MModel* skeleton);
// Binds shape data to a factory-made model, also when it is re-bound: the
// model draws the shared model data again and a previous shape goes through
// the setup queue (a frame being drawn may still read its copy), then the new one, when not null, gets a morph instance (three
// history frames, three output copies) and the model draws from its own
// copy of the model data. False, the model left without shape, when the
// instance or the copy cannot be had or the object is not factory-made.
bool SetShapeData(qmgl::CModelObject* object, qmgl::CG1HResource* shape);
// Destroy through the control table, then the handle's allocator frees the
// object; the handle is cleared.
void DestroyModelObject(ModelObjectHandle* handle);

// The external force a cloth gets from the wind: the response's vector
// times its strength, 1 / dt (0 when dt is not positive) and 0.3.
Math::Vector4 ComputeClothForce(const WindResponse& response, float dt);

// Access to the operators of any factory-made object by its kind; null for
// an object without that operator.
TimerOperator* GetTimerOperator(qmgl::CModelObject* object);
WindOperator* GetWindOperator(qmgl::CModelObject* object);
GhostOperator* GetGhostOperator(qmgl::CModelObject* object);
WetOperator* GetWetOperator(qmgl::CModelObject* object);
ClothOperator* GetClothOperator(qmgl::CModelObject* object);
GameModelState* GetGameModelState(qmgl::CModelObject* object);

}  // namespace Graphics
