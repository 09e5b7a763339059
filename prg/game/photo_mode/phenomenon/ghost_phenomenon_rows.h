// The ghost phenomenon's tables: the normal phenomena (pictures and the
// hand print that may show at a time class of the day) and the special
// phenomena (a picture tied to a time window or to a place), and the time
// classes and codes that the rows match against. The tables are static
// and read in place.
//
// Thread rules: read-only data; any thread.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

// A row's stage, time class or time code that matches any value.
constexpr int32_t kAnyPhenomenonValue = -1;

// What a phenomenon shows.
enum PhenomenonEntryKind : int32_t {
    kPhenomenonPicture = 1,
    kPhenomenonHandPrint = 2,
};

// How a special row matches.
enum SpecialPhenomenonKind : int32_t {
    kSpecialCharacterInView = 0,  // a character of the row's type in the photo camera's view
    kSpecialPlace = 1,            // the map room and the player inside the box
    kSpecialTime = 2,             // the time code
};

struct PhenomenonRow {
    int32_t stage;         // -1 any
    float corner[3];       // the box, unrotated at the corner
    float extent[3];       // any extent <= 0: no position test
    int32_t timeClass;     // -1 any
    int32_t entryKind;     // PhenomenonEntryKind
    int32_t reserved;
    const char* pictureName;  // null for the hand print
};

struct SpecialPhenomenonRow {
    int32_t kind;  // SpecialPhenomenonKind
    int32_t stage;  // -1 any
    float corner[3];
    float extent[3];
    int32_t timeCode;  // -1 any
    int32_t characterType;  // kind 0 only
    const char* pictureName;
    int32_t mapRoom;
    int32_t reserved;
};

constexpr int32_t kPhenomenonRowCount = 23;
constexpr int32_t kSpecialPhenomenonRowCount = 19;

const PhenomenonRow* GetPhenomenonRows();
const SpecialPhenomenonRow* GetSpecialPhenomenonRows();

// 0 for 02:00-05:59, 1 for 06:00-17:59, 2 otherwise.
int32_t GetPhenomenonTimeClass(int32_t hour);
// 3, 4 or 5 within five minutes of 02:00, 06:00 or 18:00 (both ends
// included), -1 otherwise.
int32_t GetPhenomenonTimeCode(int32_t hour, int32_t minute);

// The point lies in the box from the corner to corner + extent on every
// axis (ends included).
bool IsInPhenomenonBox(const float corner[3], const float extent[3], float x, float y, float z);
// No extent <= 0: the row tests the position.
bool HasPhenomenonBox(const float extent[3]);

}  // namespace Game::PhotoMode
