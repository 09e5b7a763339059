// The seeds of the texture-list fuzz target, as the writer makes them. The
// input the fuzzer found (declared_size_past_data: textures of 16384 x 16129
// with no data and a row size of 0) lies beside them as it was found.
#include <gtest/gtest.h>

#include "support/scl/qslt_writer.h"
#include "support/seed_corpus.h"

namespace {

testsupport::QsltEntry Entry(const char* name, uint32_t formatIndex, uint8_t kind = 0)
{
    testsupport::QsltEntry e;
    e.name = name;
    e.kind = kind;
    e.texture.formatIndex = formatIndex;
    if (formatIndex >= 4 && formatIndex <= 6)
        e.texture.pixels = testsupport::QsltPattern(16, formatIndex);
    return e;
}

testsupport::SeedFiles Seeds()
{
    testsupport::SeedFiles seeds;
    testsupport::QsltSpec v11;
    v11.version = "0011";
    v11.entries = {Entry("btn_a", 0), Entry("btn_b", 1)};
    seeds.emplace_back("version_11", testsupport::WriteQslt(v11));
    testsupport::QsltSpec v12;
    v12.version = "0012";
    v12.entries = {Entry("img", 7), Entry("blk", 4)};
    seeds.emplace_back("version_12", testsupport::WriteQslt(v12));
    testsupport::QsltSpec v13;
    testsupport::QsltEntry shared = Entry("sheet_b", 0, 1);
    shared.shareDataOf = 0;
    v13.entries = {Entry("sheet_a", 0, 1), shared, Entry("tex", 2)};
    seeds.emplace_back("version_13_sheets", testsupport::WriteQslt(v13));
    return seeds;
}

TEST(QsltCorpus, SeedsAreWhatTheWriterMakes)
{
    testsupport::CheckOrWriteSeedCorpus("qslt_reader", Seeds());
}

}  // namespace
