#include "flap_detents.h"

#include <cstddef>
#include <cstdint>

#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

struct Detent {
    double handle;  // flaps handle position, 0..16383
    double angle;   // trailing-edge flaps, degrees
};

constexpr Detent detents[] = {{0, 0}, {1820, 5}, {6553, 10}, {9830, 20}, {13107, 32}, {16383, 45}};
constexpr std::size_t detent_count = sizeof(detents) / sizeof(detents[0]);

void go_to(HostModel& host, const Detent& d) {
    host.set(tok::flaps_handle_position, d.handle);
    host.set(tok::flaps_angle, d.angle);
    host.set(tok::flaps_right_angle, d.angle);
}

// A handle between detents (set by a script) moves to the nearest detent in the
// direction asked; one that is not a number counts as fully up.
double handle_at(const HostModel& host) {
    const double at = host.get(tok::flaps_handle_position);
    return at == at ? at : 0.0;
}

void next_detent(HostModel& host, std::uint32_t) {
    const double at = handle_at(host);
    for (const Detent& d : detents)
        if (d.handle > at) return go_to(host, d);
    go_to(host, detents[detent_count - 1]);
}

void previous_detent(HostModel& host, std::uint32_t) {
    const double at = handle_at(host);
    for (std::size_t k = detent_count; k-- > 0;)
        if (detents[k].handle < at) return go_to(host, detents[k]);
    go_to(host, detents[0]);
}

}  // namespace

void install_flap_detents(HostModel& host) {
    host.on_key(key::flaps_incr, next_detent);
    host.on_key(key::flaps_decr, previous_detent);
    // Flaps up and flaps full take the handle to the end detents, the flaps with it.
    host.on_key(key::flaps_up, [](HostModel& h, std::uint32_t) { go_to(h, detents[0]); });
    host.on_key(key::flaps_down, [](HostModel& h, std::uint32_t) { go_to(h, detents[detent_count - 1]); });
}

}  // namespace panelhost
