// The pieces of layout package pane bodies beyond the pane record: the
// render-state, shader-parameter and texture-layer reference blocks, the
// texture-layer items they name, and a package holding one pane of every
// kind that has a body (a seed of the layout package fuzz target).
#pragma once
#include <cstdint>
#include <vector>

#include "support/scl/qscl_writer.h"

namespace testsupport {

// A 16-byte render-state block.
QsclBytes QsclStateBlock(uint32_t flags, uint32_t blendWord, float alpha, uint8_t compare, uint8_t secondByte);
// A 16-byte shader-parameter block.
QsclBytes QsclShaderBlock(uint32_t colour0, uint32_t colour1, float value, float secondValue);
// Little-endian words and floats one after another.
QsclBytes QsclWords(const std::vector<uint32_t>& words);
QsclBytes QsclFloats(const std::vector<float>& values);

// One texture layer of a pane body.
struct QsclLayer {
    float texCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};  // u, v of corners 0-3
    uint16_t resource = 0;                 // index of the texture's resource name
    uint8_t options[4] = {4, 0, 0, 0};     // sampler bytes, fit mode
    float fitSize[2] = {0.0f, 0.0f};       // the two values, as float bits
    std::vector<uint16_t> patterns;        // the extra resource list; empty: none
};

// Adds the layers' coordinates (dictionary kind 5), extra resource lists
// (kind 2) and their 28-byte records (kind 4, three records always) to
// `section`; returns the 12-byte layer reference block. No layers: the
// reference names no record item.
QsclBytes QsclLayerReference(QsclSection* section, const std::vector<QsclLayer>& layers, float scaleU = 1.0f,
                             float scaleV = 1.0f);

// A '0060' package: three resource names, a null root and one child of
// each kind 0-4, 6-8 and 10-13 with body fields that differ from the
// kinds' defaults (layers, patterns, a text box with its text and
// scroller, a mesh of one triangle). Kind 14 is left out: it needs a
// device to be built.
QsclBytes QsclEveryKindPackage();

}  // namespace testsupport
