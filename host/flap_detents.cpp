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

struct Lever {
    MoveFlaps move_flaps;
    void go_to(HostModel& host, const Detent& d) const {
        host.set(tok::flaps_handle_position, d.handle);
        move_flaps(host, d.angle);
    }
};

// A handle between detents (set by a script) moves to the nearest detent in the
// direction asked; one that is not a number counts as fully up.
double handle_at(const HostModel& host) {
    const double at = host.get(tok::flaps_handle_position);
    return at == at ? at : 0.0;
}

const Detent& next_detent(const HostModel& host) {
    const double at = handle_at(host);
    for (const Detent& d : detents)
        if (d.handle > at) return d;
    return detents[detent_count - 1];
}

const Detent& previous_detent(const HostModel& host) {
    const double at = handle_at(host);
    for (std::size_t k = detent_count; k-- > 0;)
        if (detents[k].handle < at) return detents[k];
    return detents[0];
}

}  // namespace

void install_flap_detents(HostModel& host, MoveFlaps move_flaps) {
    const Lever lever{std::move(move_flaps)};
    host.on_key(key::flaps_incr, [lever](HostModel& h, std::uint32_t) { lever.go_to(h, next_detent(h)); });
    host.on_key(key::flaps_decr, [lever](HostModel& h, std::uint32_t) { lever.go_to(h, previous_detent(h)); });
    // Flaps up and flaps full take the handle to the end detents, the flaps after it.
    host.on_key(key::flaps_up, [lever](HostModel& h, std::uint32_t) { lever.go_to(h, detents[0]); });
    host.on_key(key::flaps_down, [lever](HostModel& h, std::uint32_t) { lever.go_to(h, detents[detent_count - 1]); });
}

}  // namespace panelhost
