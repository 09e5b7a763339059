// One processing pass: sources read their buffers, every voice runs its
// effect chain and mixes into its sends in processing order, and the
// mastering voice's block goes to the sink.
#include <algorithm>
#include <cstring>
#include <vector>

#include "host/audio/effect_processor.h"
#include "host/audio/engine_state.h"

namespace host::audio {
namespace {

size_t BufferSize(const Voice::Impl& impl)
{
    uint32_t widest = impl.inputChannels;
    for (const ChainEntry& entry : impl.chain)
        widest = std::max(widest, entry.outputChannels);
    return static_cast<size_t>(widest) * kPassFrames;
}

void MixInto(const Voice::Impl& from, Send& send, Voice::Impl& target)
{
    const uint32_t sources = from.OutputChannels();
    const uint32_t destinations = target.inputChannels;
    if (send.matrix.size() != static_cast<size_t>(sources) * destinations)
        return;
    // Only the matrix entries that are not zero take part: most matrices are
    // identities or fold a few channels.
    struct Term {
        uint32_t destination;
        uint32_t source;
        float coefficient;
    };
    // Kept per thread so a pass allocates only when a matrix grows.
    thread_local std::vector<Term> terms;
    terms.clear();
    for (uint32_t d = 0; d < destinations; ++d) {
        for (uint32_t s = 0; s < sources; ++s) {
            const float entry = send.matrix[static_cast<size_t>(d) * sources + s];
            if (entry == 0.0f)
                continue;
            const float gain =
                from.volume * (s < from.channelVolumes.size() ? from.channelVolumes[s] : 1.0f);
            terms.push_back({d, s, entry * gain});
        }
    }
    // Term by term over the whole block: a tight strided loop per term. Each
    // output sample still takes its terms in the same order.
    const float* in = from.buffer.data();
    float* out = target.buffer.data();
    for (const Term& term : terms) {
        const float coefficient = term.coefficient;
        const float* source = in + term.source;
        float* destination = out + term.destination;
        for (uint32_t frame = 0; frame < kPassFrames; ++frame)
            destination[static_cast<size_t>(frame) * destinations] +=
                coefficient * source[static_cast<size_t>(frame) * sources];
    }
    target.valid = true;
}

}  // namespace

void EngineState::EndBuffer(Voice::Impl& source)
{
    const bool endOfStream = (source.queue.front().buffer.flags & kEndOfStream) != 0;
    void* context = source.queue.front().buffer.context;
    source.queue.pop_front();
    if (source.callback == nullptr)
        return;
    source.callback->OnBufferEnd(context);
    if (endOfStream)
        source.callback->OnStreamEnd();
}

void EngineState::FillSource(Voice::Impl& source)
{
    source.valid = false;
    if (!source.started)
        return;
    const uint32_t channels = source.inputChannels;
    uint32_t produced = 0;
    while (produced < kPassFrames && !source.queue.empty()) {
        QueuedBuffer& current = source.queue.front();
        if (!current.begun) {
            current.begun = true;
            if (source.callback != nullptr)
                source.callback->OnBufferStart(current.buffer.context);
        }
        const bool looping = current.loopsLeft > 0;
        const uint32_t end = looping ? current.loopEnd : current.playEnd;
        if (current.position >= end) {
            if (looping) {
                if (current.loopsLeft != kLoopInfinite)
                    --current.loopsLeft;
                current.position = current.buffer.loopBegin;
                continue;
            }
            EndBuffer(source);
            continue;
        }
        const uint32_t take = std::min(end - current.position, kPassFrames - produced);
        float* out = source.buffer.data() + static_cast<size_t>(produced) * channels;
        if (IsWma(source.format))
            ReadWmaFrames(source.format, current.buffer.data, &current.wma,
                          source.wmaDecoder.get(), current.position, take, out);
        else
            ReadFrames(source.format, current.buffer.data, current.position, take, out,
                       &source.adpcm);
        produced += take;
        current.position += take;
    }
    // A buffer that ended exactly at the pass boundary reports its end now.
    while (!source.queue.empty() && source.queue.front().loopsLeft == 0 &&
           source.queue.front().position >= source.queue.front().playEnd)
        EndBuffer(source);
    source.samplesPlayed += produced;
    source.valid = produced > 0;
}

void EngineState::ProcessGraph()
{
    for (Voice* voice : voices) {
        Voice::Impl& impl = *voice->m_impl;
        const size_t size = BufferSize(impl);
        if (impl.buffer.size() != size)
            impl.buffer.assign(size, 0.0f);
        else
            std::fill(impl.buffer.begin(), impl.buffer.end(), 0.0f);
        impl.valid = false;
    }
    for (Voice* voice : voices) {
        Voice::Impl& impl = *voice->m_impl;
        if (voice->Kind() == VoiceKind::Source)
            FillSource(impl);
        ProcessBuffer block;
        block.data = impl.buffer.data();
        block.validFrames = kPassFrames;
        block.flags = impl.valid ? BufferFlags::Valid : BufferFlags::Silent;
        for (ChainEntry& entry : impl.chain)
            entry.effect->Process(block, entry.enabled);
        impl.valid = block.flags == BufferFlags::Valid;

        if (voice->Kind() == VoiceKind::Mastering) {
            if (!memorySink)
                continue;
            const size_t count = static_cast<size_t>(kPassFrames) * impl.inputChannels;
            if (sink.size() + count > kSinkCapacity)
                continue;
            const size_t start = sink.size();
            sink.resize(start + count, 0.0f);
            if (impl.valid) {
                for (size_t i = 0; i < count; ++i)
                    sink[start + i] = impl.buffer[i] * impl.volume *
                                      impl.channelVolumes[i % impl.inputChannels];
            }
            continue;
        }
        if (!impl.valid)
            continue;
        for (Send& send : impl.sends)
            MixInto(impl, send, *send.target->m_impl);
    }
}

void EngineState::RunPass()
{
    {
        std::lock_guard<std::mutex> hold(callbacksLock);
        for (EngineCallback* callback : callbacks)
            callback->OnProcessingPassStart();
    }
    {
        std::lock_guard<std::mutex> hold(graph);
        ProcessGraph();
    }
    passes.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard<std::mutex> hold(callbacksLock);
    for (EngineCallback* callback : callbacks)
        callback->OnProcessingPassEnd();
}

}  // namespace host::audio
