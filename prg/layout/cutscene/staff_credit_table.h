// The staff credit entries in display order: each a title, one or two
// names or a gap. Types: 0 title with one or two names, 1 sub-title with a
// name, 2 closing title, 3 centred sub-title, 4 a gap of kStaffCreditGap
// units. Every message id lies in the staff credit file (18000-18471); an
// id of 0 is message 0.
//
// Thread rules: constant table; any thread.
#pragma once
#include <cstdint>

namespace Layout {

struct StaffCreditEntry {
    int32_t type;
    int32_t titleId;
    int32_t nameId;
    int32_t secondNameId;
};

enum StaffCreditType : int32_t {
    kCreditNames = 0,
    kCreditSubTitle = 1,
    kCreditClosingTitle = 2,
    kCreditCentredTitle = 3,
    kCreditGap = 4,
};
constexpr int32_t kStaffCreditTypes = 5;
constexpr int32_t kStaffCreditEntryCount = 435;
// The height of a gap, in layout units.
constexpr int32_t kStaffCreditGap = 50;

// Entry 0 to kStaffCreditEntryCount - 1.
const StaffCreditEntry* GetStaffCreditEntries();

}  // namespace Layout
