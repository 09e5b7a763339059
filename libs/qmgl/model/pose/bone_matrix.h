// The skinning matrix of one bone-map entry {inverse-bind index, marker,
// joint index} of a model object, as the matrix palette builds it: the
// joint's world matrix when the marker equals the joint index, else the
// inverse bind times the joint matrix. Bit 31 of an index addresses the
// attach parent's tables.
//
// Thread rules: none; reads only.
#pragma once

namespace Math {
struct Matrix44;
}

namespace qmgl {

struct S_G1M_JOINT_MAP_ENTRY;
struct S_MODEL_OBJECT;

// False, writing nothing, without a skeleton or joint matrices, or when the
// joint or the inverse bind lies outside its table.
bool ComputeBoneMatrix(const S_MODEL_OBJECT& model, const S_G1M_JOINT_MAP_ENTRY& entry, Math::Matrix44* out);

}  // namespace qmgl
