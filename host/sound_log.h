// The module's sound player as panelhost sees it through the probe: the device in use,
// each sound's state, and the calls the recording device logged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/probe.h"
#include "sound/sound.h"

namespace panelhost {

class ModuleFile;

struct SoundCall {
    kt7m::word kind = 0;     // kt7m::sound_call::create ... release
    int sound = -1;          // load-order index, -1 when not known
    int buffer = 0;
    std::int32_t value = 0;  // bytes, flags or volume
};

const char* sound_call_name(kt7m::word kind);   // "create", "fill", "play", ...
const char* sound_name(int index);               // "CLICK", ..., or null
int sound_index(const std::string& name);        // -1 when not a sound of the bank

// "record", "sdl", "none", or null for a module without a sound player.
const char* sound_device(const ModuleFile& module);
// The calls logged since the last clear, from the `from`-th on.
std::vector<SoundCall> sound_calls(const ModuleFile& module, std::size_t from = 0);
// The same into `out`, which keeps its room (for the per-update copy).
void sound_calls(const ModuleFile& module, std::size_t from, std::vector<SoundCall>& out);
std::size_t sound_call_count(const ModuleFile& module);
void clear_sound_calls(const ModuleFile& module);
// kt7m::sound_call::loaded | playing | looping; 0 without a player.
kt7m::word sound_state(const ModuleFile& module, int index);

// A JSON array of calls, for traces.
std::string sound_calls_json(const std::vector<SoundCall>& calls);
void append_sound_calls_json(std::string& out, const std::vector<SoundCall>& calls);

}  // namespace panelhost
