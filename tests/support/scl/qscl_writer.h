// Builds layout packages (".qscl") byte by byte for the layout tests and the
// fuzz seeds: the four header layouts, sections of records, a data area and
// a dictionary of items, pane records of both sizes with kind bodies, and
// the records of the group, animation, settings, event, key-curve and
// binding sections. Every size and offset is written from what was added
// unless a test overrides it to make a broken file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using QsclBytes = std::vector<uint8_t>;

// The counts of the header in one form (the reader's field names).
struct QsclCounts {
    uint32_t sectionCount = 0;  // 0: the number of sections added
    bool explicitSectionCount = false;
    uint16_t resourceNames = 0;
    uint16_t keyCurves = 0;
    uint16_t panes = 0;
    uint16_t kindCounts[15] = {};
    uint16_t section2 = 0;
    uint16_t groups = 0;
    uint16_t animations = 0;
    uint16_t events = 0;
    uint16_t section8 = 0;
    uint32_t keyCount = 0;
    uint32_t curveKeys = 0;
    uint16_t section7 = 0;
};

class QsclSection {
public:
    explicit QsclSection(uint32_t type) : type(type) {}
    // An item of `kind` (items of one kind share one dictionary entry, in
    // order of first use); returns its index.
    uint16_t AddItem(uint32_t kind, const QsclBytes& bytes);
    uint16_t AddString(uint32_t kind, std::string_view text);
    // A list of u16 values.
    uint16_t AddList(uint32_t kind, const std::vector<uint16_t>& values);
    // Fixed-size records: all records must have the same size.
    void AddRecord(const QsclBytes& record) { records.push_back(record); }
    // The section record followed by the body.
    QsclBytes Build() const;

    uint32_t type;
    std::vector<QsclBytes> records;
    QsclBytes data;               // the data area (pane bodies)
    uint16_t dataRecordCount = 0;  // record count of a section without fixed records
    struct Entry {
        uint32_t kind;
        std::vector<QsclBytes> items;
    };
    std::vector<Entry> dictionary;
    // Overrides for broken files (applied when set).
    int64_t totalSizeOverride = -1;
    int64_t recordAreaOverride = -1;
    int64_t restSizeOverride = -1;
    int64_t dataOffsetOverride = -1;
    int64_t dictionaryOffsetOverride = -1;
    int64_t recordCountOverride = -1;
    int64_t dictionaryCountOverride = -1;
    uint32_t lastItemOffsetSkew = 0;      // added to the first entry's last item offset
    int64_t firstItemLengthOverride = -1;  // the first entry's first item length word
};

class QsclWriter {
public:
    // Version as its four digits, e.g. "0055" (stored reversed).
    explicit QsclWriter(std::string_view digits) : m_digits(digits) {}
    QsclCounts counts;
    std::vector<QsclSection> sections;
    QsclSection& Add(uint32_t type)
    {
        sections.emplace_back(type);
        return sections.back();
    }
    QsclBytes Build() const;
    // The header alone (magic, version, header of the version's layout).
    QsclBytes BuildHeader() const;
    uint32_t HeaderSize() const;

private:
    std::string m_digits;
};

// A pane record with the fields the tests set.
struct QsclPane {
    std::string name;
    std::string userString;  // empty: none
    uint8_t kind = 0;
    bool visible = true;
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // quaternion
    float scale[2] = {1.0f, 1.0f};
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t values[2] = {};
    uint16_t links[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    // Render-state block of kind 0: flags, blend word, alpha, compare, second byte.
    uint32_t stateFlags = 0;
    uint32_t blendWord = 0x00554400;
    float alpha = 1.0f;
    uint8_t compare = 7;
    uint8_t secondByte = 0;
    uint32_t bodySize = 0;  // 0: the kind's size for the version
    // Bytes written over the body at their offsets, last (kind fields).
    std::vector<std::pair<uint32_t, QsclBytes>> fields;
    void Put(uint32_t offset, const QsclBytes& bytes) { fields.emplace_back(offset, bytes); }
};

// The pane's body (record and kind fields) for `version` digits; the name
// and user string are added to `section`'s dictionary.
QsclBytes QsclPaneBody(QsclSection* section, const QsclPane& pane, std::string_view digits);
// Appends the body to section 1's data area and counts it.
void QsclAddPane(QsclSection* section, const QsclPane& pane, std::string_view digits);

// What a package needs after its panes: an empty section 2 before '0055',
// one group "g" of `members`, one animation "a" over it and the settings
// record; their counts are set.
void QsclAddTrailingSections(QsclWriter* writer, std::string_view digits, const std::vector<uint16_t>& members);

// One stored key (64 bytes).
struct QsclKey {
    double time;
    double outValue;
    double inValue;
    int8_t kind = 2;              // 1 step, 2 linear, 3 Bezier
    double handles[4] = {};       // out time, out value, in time, in value
};
QsclBytes QsclKeys(const std::vector<QsclKey>& keys);
// A 32-byte key-curve record.
QsclBytes QsclCurveRecord(double defaultValue, double minimum, double maximum, uint16_t keyItem);
// A 12-byte curve binding.
QsclBytes QsclBindingRecord(uint32_t curve, uint16_t pane, int8_t kind, uint8_t target);
QsclBytes QsclResourceRecord(uint16_t nameItem, uint8_t flag);
QsclBytes QsclGroupRecord(uint16_t nameItem, uint16_t listItem);
// A 44-byte animation record.
QsclBytes QsclAnimationRecord(uint16_t nameItem, uint16_t groupItem, uint32_t flags, uint16_t first, uint16_t last,
                              int16_t firstItem = 0, int16_t lastItem = 9999, int8_t value = 1);
// A 112-byte settings record of the newest form.
QsclBytes QsclSettingsRecord(uint32_t flags, int32_t offsetX, int32_t offsetY, float value0 = 0.0f);
// A 72-byte event record.
QsclBytes QsclEventRecord(uint32_t word0, uint32_t word4, uint16_t animation, uint8_t byte10);

// A complete package of the newest layout with `panes` null panes (pane 0
// the root, the others its children), one group of all panes, one
// animation over it and one x-translation curve on pane 1 from 0 at frame
// 0 to 100 at frame 10. Names are "pane<i>" padded with 'x' to nameLength.
// A non-empty `textureList` becomes the data area of a last section of
// type 256 (the embedded texture list).
QsclBytes QsclSamplePackage(uint32_t panes, uint32_t curves, uint32_t animations, uint32_t nameLength,
                            const QsclBytes& textureList = {});

}  // namespace testsupport
