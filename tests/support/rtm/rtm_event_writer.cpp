#include "support/rtm/rtm_event_writer.h"

#include <cstring>

#include "support/byte_writer.h"

namespace testsupport {

void RtmTableFile::Patch32(size_t position, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[position + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

void RtmTableFile::PatchF32(size_t position, float value)
{
    uint32_t word = 0;
    std::memcpy(&word, &value, 4);
    Patch32(position, word);
}

RtmTableFile BuildRtmTable(const std::vector<RtmBlob>& entries, const RtmTableOptions& options)
{
    RtmTableFile file;
    ByteWriter w;
    w.U32(static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        file.offsetWords.push_back(w.Placeholder32());
        file.sizeWords.push_back(w.Placeholder32());
    }
    file.entryStarts.assign(entries.size(), 0);
    w.Fill(options.gap);
    for (size_t k = 0; k < entries.size(); ++k) {
        const size_t i = options.reverse ? entries.size() - 1 - k : k;
        if (entries[i].empty())
            continue;
        w.Align(16);
        file.entryStarts[i] = w.Size();
        w.PatchHere(file.offsetWords[i]);
        w.Patch32(file.sizeWords[i], static_cast<uint32_t>(entries[i].size()));
        w.Bytes(entries[i].data(), entries[i].size());
    }
    file.bytes = w.Take();
    return file;
}

RtmBlob BuildRtmCurveRow(const RtmCurveSpec& curve)
{
    ByteWriter w;
    w.F32(curve.countOverride ? curve.storedCount : static_cast<float>(curve.keys.size()));
    w.F32(0.0f).F32(curve.defaultValue).F32(curve.minimum).F32(curve.maximum).F32(0.0f).Fill(8);
    for (const RtmCurveKeySpec& key : curve.keys)
        w.F32(key.time).F32(key.value).F32(0.0f).F32(0.0f).F32(key.afterLast).Fill(12);
    return w.Take();
}

RtmBlob BuildRtmCurveBlock(const std::vector<RtmCurveSpec>& curves)
{
    if (curves.empty())
        return {};
    std::vector<RtmBlob> rows;
    for (const RtmCurveSpec& curve : curves)
        rows.push_back(BuildRtmCurveRow(curve));
    return BuildRtmTable(rows).bytes;
}

RtmBlob BuildRtmEventHeader(const RtmEventHeaderSpec& header)
{
    ByteWriter w;
    w.F32(header.position[0]).F32(header.position[1]).F32(header.position[2]).F32(0.0f);
    w.F32(header.yaw).F32(header.pitch).F32(header.roll).F32(0.0f).F32(header.endFrame);
    for (int32_t id : header.stageIds)
        w.I32(id);
    return w.Take();
}

namespace {

// A counted table that keeps its count word even without entries, so that
// the entry reads as a table of 0.
RtmBlob CountedTable(const std::vector<RtmBlob>& entries)
{
    return BuildRtmTable(entries).bytes;
}

RtmBlob OriginTrack(const std::vector<RtmOriginKeySpec>& keys)
{
    ByteWriter w;
    for (const RtmOriginKeySpec& key : keys) {
        w.U16(key.start).U16(key.length);
        for (uint16_t curve : key.curves)
            w.U16(curve);
    }
    return w.Take();
}

RtmBlob StageTrack(const std::vector<RtmStageKeySpec>& keys)
{
    ByteWriter w;
    for (const RtmStageKeySpec& key : keys) {
        w.F32(key.start).F32(key.length);
        for (int32_t id : key.ids)
            w.I32(id);
    }
    return CountedTable({w.Take()});
}

RtmBlob StageMotionTrack(const RtmStageMotionTrackSpec& track)
{
    ByteWriter w;
    for (const RtmStageMotionKeySpec& key : track.keys) {
        w.F32(key.start).F32(key.length).I32(key.motion);
        for (uint16_t curve : key.curves)
            w.U16(curve);
        w.Fill(6);
    }
    return CountedTable({RtmBlob(track.objectKey.begin(), track.objectKey.end()), w.Take()});
}

}  // namespace

RtmTableFile BuildRtmEventBody(const RtmEventBodySpec& spec)
{
    std::vector<RtmBlob> entries(spec.entryCount);
    auto set = [&entries](size_t i, RtmBlob blob) {
        if (i < entries.size())
            entries[i] = std::move(blob);
    };
    set(0, BuildRtmEventHeader(spec.header));
    std::vector<RtmBlob> tracks;
    for (const auto& track : spec.originTracks)
        tracks.push_back(OriginTrack(track));
    set(1, CountedTable(tracks));
    set(2, spec.camera);
    set(3, CountedTable(spec.objects));
    set(6, CountedTable(spec.effects));
    set(13, BuildRtmCurveBlock(spec.curves));
    set(14, StageTrack(spec.stageKeys));
    std::vector<RtmBlob> motions;
    for (const RtmStageMotionTrackSpec& track : spec.stageMotions)
        motions.push_back(StageMotionTrack(track));
    set(15, CountedTable(motions));
    return BuildRtmTable(entries);
}

RtmTableFile BuildRtmMotionPack(const std::vector<RtmBlob>& animations, const RtmTableOptions& options)
{
    return BuildRtmTable(animations, options);
}

}  // namespace testsupport

namespace testsupport {

namespace {

// A fixed-width text field: the text cut to the width, zero-padded.
void FixedText(ByteWriter& w, const std::string& text, size_t width)
{
    const size_t n = text.size() < width ? text.size() : width;
    w.Bytes(text.data(), n);
    w.Fill(width - n);
}

}  // namespace

RtmBlob BuildRtmObjectHeader(const RtmObjectEntrySpec& spec)
{
    ByteWriter w;
    for (float v : spec.position)
        w.F32(v);
    w.U32(0);
    for (float v : spec.rotation)
        w.F32(v);
    FixedText(w, spec.modelName, 16);
    FixedText(w, spec.objectName, 16);
    w.I16(spec.id);
    RtmBlob bytes = w.Take();
    bytes.resize(spec.headerBytes, 0);
    return bytes;
}

RtmBlob BuildRtmObjectKeys(const std::vector<RtmObjectKeySpec>& keys)
{
    ByteWriter w;
    for (const RtmObjectKeySpec& key : keys) {
        w.F32(key.start).F32(key.length).I32(key.motion).I32(key.partMotion);
        w.U32(0).U16(0).U16(0);
        FixedText(w, key.hidden, 64);
    }
    return w.Take();
}

RtmTableFile BuildRtmObjectEntry(const RtmObjectEntrySpec& spec)
{
    return BuildRtmTable({BuildRtmObjectHeader(spec), BuildRtmObjectKeys(spec.keys)});
}

RtmBlob BuildRtmCameraTrack(const std::vector<RtmCameraCutSpec>& cuts, size_t trailing)
{
    ByteWriter w;
    for (const RtmCameraCutSpec& cut : cuts) {
        w.F32(cut.start).F32(cut.length).I32(cut.motion);
        for (int16_t curve : cut.curves)
            w.I16(curve);
    }
    w.Fill(trailing);
    return BuildRtmTable({w.Take()}).bytes;
}

RtmBlob BuildRtmEffectTrack(const RtmEffectTrackSpec& spec)
{
    ByteWriter d;
    for (const auto* v : {&spec.position, &spec.rotation, &spec.scale})
        for (float f : *v)
            d.F32(f);
    FixedText(d, spec.name, 64);
    for (float f : spec.colour)
        d.F32(f);
    d.I32(spec.parameters[0]).I32(spec.parameters[1]).F32(spec.attachParameter);
    d.I16(spec.objectId).I16(spec.placement);
    RtmBlob description = d.Take();
    description.resize(spec.descriptionBytes < description.size() ? spec.descriptionBytes : description.size());
    ByteWriter r;
    for (const auto& range : spec.ranges)
        r.F32(range[0]).F32(range[1]);
    return BuildRtmTable({description, r.Take()}).bytes;
}

}  // namespace testsupport
