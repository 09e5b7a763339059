#include "layout/object/layout_look_up_report.h"

#include <string>

#include "layout/object/layout_lookup_misses.h"
#include "qmgl/core/file/load_report.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {

void ReportLookUpFailed(const char* kind, const char* name, const qmgl::scl::CPane* start)
{
    NoteLookupMiss(kind, name);
    if (start == nullptr || start->GetName() == nullptr) {
        qmgl::ReportLookUpFailed(kind, name, nullptr);
        return;
    }
    // Pane names are counted, not terminated.
    const std::string where = "the layout under pane \"" + std::string(start->GetName(), start->GetNameLength()) + "\"";
    qmgl::ReportLookUpFailed(kind, name, where.c_str());
}

}  // namespace Layout
