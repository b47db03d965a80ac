/*
 * Turns a key name and Ctrl state into key events for the host model. A static table pairs each
 * key with a small function, and find_key_binding returns the matching row for the caller to run.
 * Those functions only queue events through HostModel::send; the reactions run at the next
 * process(). The throttle steps and the gear key first read host variables to choose what to send.
 */
#include "keyboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

// Host throttle axis units: 0 idle, 16384 full. One press of F2 or F3 moves it by this.
constexpr double full_throttle = 16384.0;
// 16384 / 32 = 512 units, so 32 presses cover the full range.
constexpr double throttle_step = full_throttle / 32.0;

void send(HostModel& host, std::uint32_t id, std::uint32_t value = 0) { host.send(id, value); }

// Each axis moves from its own position, so a split between the throttles lasts until one reaches
// a stop. Two presses before process() both start from the same reading: from 0, each sends 512,
// not 512 then 1024.
void throttle_by(HostModel& host, double step) {
    const auto moved = [&](std::uint32_t axis) {
        const double at = host.get(axis);
        // Clamping leaves NaN as NaN, and converting that to an integer is undefined, so a
        // non-finite axis counts as idle.
        const double from = std::isfinite(at) ? at : 0.0;
        return static_cast<std::uint32_t>(std::clamp(from + step, 0.0, full_throttle));
    };
    send(host, key::throttle1_set, moved(tok::throttle_axis_1));
    send(host, key::throttle2_set, moved(tok::throttle_axis_2));
}

void throttle_cut(HostModel& h) { send(h, key::throttle1_cut); send(h, key::throttle2_cut); }
void throttle_decrease(HostModel& h) { throttle_by(h, -throttle_step); }
void throttle_increase(HostModel& h) { throttle_by(h, throttle_step); }
void throttle_full(HostModel& h) { send(h, key::throttle1_full); send(h, key::throttle2_full); }
void flaps_up(HostModel& h) { send(h, key::flaps_up); }
void flaps_retract_notch(HostModel& h) { send(h, key::flaps_decr); }
void flaps_extend_notch(HostModel& h) { send(h, key::flaps_incr); }
void flaps_full(HostModel& h) { send(h, key::flaps_down); }
void gear(HostModel& h) { send(h, h.get(tok::gear_handle_position) > 0.0 ? key::gear_up : key::gear_down); }
void brakes(HostModel& h) { send(h, key::host_brakes); }
void parking_brake(HostModel& h) { send(h, key::parking_brake_toggle); }

constexpr KeyBinding bindings[] = {
    {"F1", false, "throttles to idle", throttle_cut},
    {"F2", false, "throttles back a step", throttle_decrease},
    {"F3", false, "throttles forward a step", throttle_increase},
    {"F4", false, "throttles full", throttle_full},
    {"F5", false, "flaps up", flaps_up},
    {"F6", false, "flaps up a notch", flaps_retract_notch},
    {"F7", false, "flaps down a notch", flaps_extend_notch},
    {"F8", false, "flaps full", flaps_full},
    {"g", false, "gear up or down", gear},
    {".", false, "brakes, while held", brakes},
    {".", true, "parking brake", parking_brake},
    {"p", false, "pause or run", nullptr},
};

bool same_key(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values other than EOF, which a signed char
               // could give.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const KeyBinding> key_bindings() { return bindings; }

const KeyBinding* find_key_binding(std::string_view key, bool ctrl) {
    // Ctrl must match exactly: "." has a row for each state, while Ctrl+F1 finds none.
    for (const KeyBinding& b : bindings)
        if (b.ctrl == ctrl && same_key(b.key, key)) return &b;
    return nullptr;
}

}  // namespace panelhost
