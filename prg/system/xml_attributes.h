// Number attributes of data files read and written the one way every
// reader shares. Reads scan like "%f"/"%d" (leading blanks, the longest
// number at the start) but a number out of range keeps the value as it
// stood, as a text that does not scan does; data files are untrusted.
// Writes print "%f" (fourth vector component never written) into a buffer
// that holds three of the widest floats, so even +-3.4e38 is written whole.
//
// Thread rules: pure functions on the caller's element.
#pragma once
#include <cstdint>

namespace qmx::xml {
class CElement;
}

namespace System {

// Three "%f" numbers of +-3.4e38 (47 characters each) with blanks and NUL.
constexpr int32_t kXmlNumberText = 160;

// The number at the start of `text`; false (and `*value` unchanged) when
// there is none or it does not fit the type. `*end`, when asked for, is
// where the number stopped.
bool ScanXmlFloat(const char* text, float* value, const char** end = nullptr);
bool ScanXmlInt(const char* text, int32_t* value);

// The attribute `name` scanned into `*value`; false, value unchanged,
// when absent, unscannable or out of range.
bool ReadXmlFloat(const qmx::xml::CElement& element, const char* name, float* value);
bool ReadXmlInt(const qmx::xml::CElement& element, const char* name, int32_t* value);
// Up to four blank-separated numbers into `values`; the scan stops at the
// first one that does not scan (later components unchanged). The count read.
int32_t ReadXmlFloats(const qmx::xml::CElement& element, const char* name, float values[4]);

void WriteXmlFixed(qmx::xml::CElement element, const char* name, float value);
void WriteXmlFixed3(qmx::xml::CElement element, const char* name, float x, float y, float z);

}  // namespace System
