// What the probe build of the module shows to tests and to panelhost: every state
// table by owner, so a variable can be read and written by its name. The shipped module
// has none of this reachable: it exports only Linkage and ImportTable. The probe
// build adds one function, kt7m_probe(), returning this interface.
#pragma once

#include <cstdint>

#include "host_formats.h"
#include "state.h"

namespace kt7m {

inline constexpr word probe_version = 2;

// One call the module made on its sound device, as the recording device saw it.
struct SoundCallRecord {
    word kind;           // sound_call::create ... release
    word sound;          // the sound's load-order index, sound_call::unknown when not known
    word buffer;         // the buffer's creation number, from 1 (0: a create that failed)
    std::int32_t value;  // create, fill: bytes; play: flags; volume: hundredths of a dB
    word update;         // updates the recording clock had counted when the call came
};

namespace sound_call {
inline constexpr word create = 0, fill = 1, play = 2, stop = 3, volume = 4, release = 5;
inline constexpr word unknown = 0xFFFFFFFF;
inline constexpr word loaded = 1, playing = 2, looping = 4;  // state bits
}  // namespace sound_call

// The sound player, for a host that drives the recording device.
struct SoundProbe {
    // "sdl", "record" or "none": the device the player has open (none before the bank loads).
    const char* (*device)();
    // sound_call::loaded | playing | looping for one sound (0 when its handle is NULL);
    // playing and looping only under the recording device.
    word (*state)(word sound);
    // The calls logged since the last clear (none unless recording).
    word (*calls)(const SoundCallRecord** first);
    void (*clear_calls)();
    // One host update of `seconds` on the recording device's clock.
    void (*advance)(double seconds);
};

struct Probe {
    word version;  // probe_version; later fields are appended, never reordered
    StateTable* (*first_state_table)();
    // Version 2: the sound player, or null for a module without one.
    const SoundProbe* (*sound)();
};

// Set by the sound player when the module has one.
extern const SoundProbe* sound_probe_hook;

using ProbeEntry = const Probe*(KT7M_CALL*)();
inline constexpr const char probe_symbol[] = "kt7m_probe";

}  // namespace kt7m
