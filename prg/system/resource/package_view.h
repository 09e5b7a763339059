// System::PackageView: a package of sub-packages read in place from a model
// package image (".gmpk", see model_package_resource.h): element i is entry
// i of the package, its first file the entry's model blob, its second file
// the entry's texture blob. Elements are found by index or by name through
// the package's name index. Every range is checked against the image.
#pragma once
#include <cstdint>
#include <string_view>

#include "system/resource/model_package_resource.h"

namespace System {

// The string block of a name index: after the slots and, in a table with
// values, after the value words. False when the block is too short for them.
bool GetNameIndexStrings(const qmx::data::NameIndexTable& table, qmx::data::ByteRange* strings);

struct PackageView {
    // An element: {null view, 0} when there is none.
    struct Element {
        const PackageView* view = nullptr;
        uint32_t row = 0;
    };

    // False (and an empty view) when the image is no package.
    static bool Open(PackageView* view, const uint8_t* image, uint64_t size);
    static Element GetElement(const PackageView& view, uint32_t index);
    // The element of a name in the name index, or none.
    static Element FindElement(const PackageView& view, std::string_view name);
    static PackageRange GetFirstFile(const Element& element);
    static PackageRange GetSecondFile(const Element& element);
    static bool HasNameIndex(const PackageView& view) { return view.header.nameIndex.block != nullptr; }

    ModelPackageHeader header;
    uint32_t elementCount = 0;
};

}  // namespace System
