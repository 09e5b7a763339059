// The layout kinds: every screen layout of the game is addressed by a kind
// 0-1051, which names its package file, says whether it is an image layout
// (164-1051) or a Finder layout (105-107), and which part kinds are loaded
// with it. Screen sets are the kinds a scene loads and releases together.
//
// Thread rules: constant tables; any thread.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Layout {

constexpr int32_t kLayoutKindCount = 1052;
// The first image layout kind; every kind from here on is one.
constexpr int32_t kFirstImageLayoutKind = 164;
constexpr int32_t kPartListCount = 24;
constexpr int32_t kScreenSetCount = 8;
// Kinds 73-103 load the files of 42-72 as separate groups.
constexpr int32_t kFirstGuideMapKind = 42;
constexpr int32_t kFirstDetailMapKind = 73;
constexpr int32_t kRoomMapKindCount = 31;

struct LayoutPartList {
    int32_t parent;
    const int32_t* parts;
    int32_t count;
};

// The file stem of a kind (without ".qscl"); false for a kind outside
// 0-1051 or a buffer too small (it is then left empty).
bool GetLayoutKindName(int32_t kind, char* out, size_t capacity);
// The package file of a kind ("<stem>.qscl"), as above.
bool GetLayoutKindFile(int32_t kind, char* out, size_t capacity);
// The kind is one of the table's (0-1051).
inline bool IsValidLayoutKind(int32_t kind) { return kind >= 0 && kind < kLayoutKindCount; }
bool IsImageLayoutKind(int32_t kind);
bool IsFinderLayoutKind(int32_t kind);
// The kind is only ever built as a part of a parent layout.
bool IsPartOnlyKind(int32_t kind);

// The 24 part lists, in table order.
const LayoutPartList* GetLayoutPartLists();
// The part list of a parent kind, or null.
const LayoutPartList* FindLayoutPartList(int32_t parent);

// Lookups of the in-game screen set by mission kind m (0-3); -1 outside.
int32_t GetFinderLayoutKind(int32_t missionKind);
int32_t GetNameImageKind(int32_t missionKind);
int32_t GetCharaImageMainKind(int32_t missionKind);
// The companion's image layout by companion kind (0-7); -1 outside.
int32_t GetCharaImageSubKind(int32_t companionKind);

// The kinds of screen set `set` in request order into `out`; the kinds that
// depend on the mission come from `missionKind` and `missionTitleKind`
// (-1: the mission has no title kind and it is left out). The count, or
// -1 for a set outside 0-7 or too small a buffer.
int32_t GetScreenSet(int32_t set, int32_t missionKind, int32_t missionTitleKind, int32_t* out, int32_t capacity);

}  // namespace Layout
