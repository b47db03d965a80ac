// What the gauges see of the sound player: the nineteen sounds of the bank, played once,
// kept looping, or stopped. A sound whose buffer did not load is silently skipped.
#pragma once

#include <cstdint>

namespace kt7m::sound {

// In load order; the bank, the volume table and the resource names follow this order.
enum class Sound : std::uint8_t {
    CLICK, HI, LO, GONGMONO, KLAXONCONT, SONNERIE, BRAKESSND, CRECELLE, KLAXONGEAR,
    CACHEMETAL, V80KTS, V1KTS, VRKTS, AIRCOND, AIRCONDENT, AIRCONDSORT, GPWSGLIDESLOPE,
    GPWSPULLUP, ALTRE,
};
inline constexpr int sound_count = 19;

// The resource names, in load order.
inline constexpr const char* sound_names[sound_count] = {
    "CLICK",      "HI",         "LO",         "GONGMONO",    "KLAXONCONT",     "SONNERIE",
    "BRAKESSND",  "CRECELLE",   "KLAXONGEAR", "CACHEMETAL",  "V80KTS",         "V1KTS",
    "VRKTS",      "AIRCOND",    "AIRCONDENT", "AIRCONDSORT", "GPWSGLIDESLOPE", "GPWSPULLUP",
    "ALTRE",
};

// The volume table's starting values, hundredths of a decibel, in load order.
inline constexpr std::int16_t initial_volumes[sound_count] = {
    -2000, -2600, -2600, -1500, -800,  -1500, -1500, -1500, -1500, -1000,
    -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000, -1000,
};

// Plays the sound once from where its buffer stands.
void play(Sound sound);
// Starts a looping sound, or leaves it playing: callers call this every frame while the
// sound's condition holds.
void loop(Sound sound);
// Stops the sound; callers call this every frame while the condition does not hold.
void stop(Sound sound);

// The bank's life, driven by toggle_pan_tadg's install and kill events: the player starts
// with the event's datum (the module handle) and loads the nineteen buffers; release_bank
// frees them in reverse order and shuts the player down.
void load_bank(std::uintptr_t module_handle);
void release_bank();

// The volume table, hundredths of a decibel, in load order. The master volume knob moves
// the first sixteen entries and then re-applies the table; an applied volume is clamped to
// -10000..0, the table keeps its own value.
std::int16_t& volume(Sound sound);
void apply_volumes();

}  // namespace kt7m::sound
