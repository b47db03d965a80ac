/*
 * Reads the module's sound player through its probe and turns the logged calls into host records
 * and JSON. The probe and its function pointers may each be absent, so they are tested before use
 * and a missing one gives null, 0 or an empty list. Sound indexes from the module are checked
 * against the bank once, on copying, and the JSON writer relies on -1 for an unknown sound.
 */
#include "sound_log.h"

#include "module_file.h"
#include "scenario_parse.h"
#include "sound/sound.h"

namespace panelhost {
namespace {

void append_signed(std::string& out, std::int64_t v) {
    if (v < 0) out += '-';
    // The sign is taken off in unsigned arithmetic, because negating the smallest 64-bit value as
    // a signed number would overflow. For -5 this writes '-' and then 5.
    script::append_integer(out, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
}

}  // namespace

const char* sound_call_name(kt7m::word kind) {
    switch (kind) {
        case kt7m::sound_call::create: return "create";
        case kt7m::sound_call::fill: return "fill";
        case kt7m::sound_call::play: return "play";
        case kt7m::sound_call::stop: return "stop";
        case kt7m::sound_call::volume: return "volume";
        case kt7m::sound_call::release: return "release";
        default: return "unknown";
    }
}

const char* sound_name(int index) {
    return index >= 0 && index < kt7m::sound::sound_count ? kt7m::sound::sound_names[index] : nullptr;
}

int sound_index(const std::string& name) {
    for (int i = 0; i < kt7m::sound::sound_count; ++i)
        if (name == kt7m::sound::sound_names[i]) return i;
    return -1;
}

const char* sound_device(const ModuleFile& module) {
    const kt7m::SoundProbe* s = module.sound();
    return s && s->device ? s->device() : nullptr;
}

std::size_t sound_call_count(const ModuleFile& module) {
    const kt7m::SoundProbe* s = module.sound();
    // A null argument asks for the count without fetching the records.
    return s && s->calls ? s->calls(nullptr) : 0;
}

std::vector<SoundCall> sound_calls(const ModuleFile& module, std::size_t from) {
    std::vector<SoundCall> out;
    sound_calls(module, from, out);
    return out;
}

void sound_calls(const ModuleFile& module, std::size_t from, std::vector<SoundCall>& out) {
    // Cleared before the early returns, so a module without a player leaves no calls of an earlier
    // update behind. Clearing keeps the capacity.
    out.clear();
    const kt7m::SoundProbe* s = module.sound();
    if (!s || !s->calls) return;
    const kt7m::SoundCallRecord* first = nullptr;
    const kt7m::word n = s->calls(&first);
    if (!first) return;
    // A start at or beyond the count yields an empty list.
    for (std::size_t i = from; i < n; ++i) {
        const kt7m::SoundCallRecord& r = first[i];
        SoundCall c;
        c.kind = r.kind;
        // Compared as an unsigned word before the cast, so a huge value becomes -1 and not some
        // negative index.
        c.sound = r.sound < static_cast<kt7m::word>(kt7m::sound::sound_count) ? static_cast<int>(r.sound) : -1;
        c.buffer = static_cast<int>(r.buffer);
        c.value = r.value;
        out.push_back(c);
    }
}

void clear_sound_calls(const ModuleFile& module) {
    if (const kt7m::SoundProbe* s = module.sound(); s && s->clear_calls) s->clear_calls();
}

kt7m::word sound_state(const ModuleFile& module, int index) {
    const kt7m::SoundProbe* s = module.sound();
    // A negative index would turn into a large word in the cast below.
    if (!s || !s->state || index < 0) return 0;
    return s->state(static_cast<kt7m::word>(index));
}

std::string sound_calls_json(const std::vector<SoundCall>& calls) {
    std::string out;
    append_sound_calls_json(out, calls);
    return out;
}

void append_sound_calls_json(std::string& out, const std::vector<SoundCall>& calls) {
    out += '[';
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const SoundCall& c = calls[i];
        // Null for -1, which is written as a JSON null instead of a name.
        const char* name = sound_name(c.sound);
        if (i) out += ',';
        out += "{\"call\":\"";
        out += sound_call_name(c.kind);
        out += "\",\"sound\":";
        if (name)
            script::append_json_string(out, name);
        else
            out += "null";
        out += ",\"buffer\":";
        append_signed(out, c.buffer);
        out += ",\"value\":";
        append_signed(out, c.value);
        out += '}';
    }
    out += ']';
}

}  // namespace panelhost
