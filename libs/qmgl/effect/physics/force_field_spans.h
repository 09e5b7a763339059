// What a force-field tree does at run time with the bytes it reaches, for
// the checks that hold run-time writes apart from what is read
// (RecordSpanList): a node's head and body are written by its reset, its
// update and its parameter modules; its module table and a composite's
// fields and children table are read; its modules, a composite's locator
// and a weight tree are written.
//
// Thread rules: the loading thread's check, after ValidateForceField.
#pragma once
#include <cstdint>

namespace qmgl {

class RecordSpanList;

// Adds the spans of every node of the tree at `node`, which
// ValidateForceField accepted inside [begin, end). A node reached twice
// adds the same spans twice (one record given twice is one record).
void AddForceFieldSpans(RecordSpanList* spans, const uint8_t* node, const uint8_t* begin, const uint8_t* end);

}  // namespace qmgl
