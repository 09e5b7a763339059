// A clustered light list that records every insertion (which of the two,
// the light index, both points and the matrix), with an optional hook run
// inside each insertion (the thread tests count holders there).
#pragma once
#include <functional>
#include <vector>

#include "qmgl/shader/accessory/cluster_light_list.h"

namespace testsupport {

class FakeClusterLightList final : public qmgl::IClusterLightList {
public:
    struct Insertion {
        int kind;  // 0: InsertLight, 1: InsertSecondKindLight
        uint32_t index;
        Math::Vector4 a;
        Math::Vector4 b;
        Math::Matrix44 matrix;
    };
    void InsertLight(uint32_t index, const Math::Vector4& a, const Math::Vector4& b,
                     const Math::Matrix44& matrix) override
    {
        Add(0, index, a, b, matrix);
    }
    void InsertSecondKindLight(uint32_t index, const Math::Vector4& a, const Math::Vector4& b,
                               const Math::Matrix44& matrix) override
    {
        Add(1, index, a, b, matrix);
    }

    std::vector<Insertion> insertions;
    bool keep = true;                            // false: only the hook runs
    std::function<void(const Insertion&)> hook;  // may be empty

private:
    void Add(int kind, uint32_t index, const Math::Vector4& a, const Math::Vector4& b, const Math::Matrix44& matrix)
    {
        const Insertion insertion{kind, index, a, b, matrix};
        if (hook)
            hook(insertion);
        if (keep)
            insertions.push_back(insertion);
    }
};

}  // namespace testsupport
