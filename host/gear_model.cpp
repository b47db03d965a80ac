/*
 * Moves the three gears towards the end the handle asks for, a little on each host update. One
 * GearModel, shared by the key handlers and the update hook, remembers which gears the model is
 * moving and the value it last wrote to each. A handle event claims all three through take; step
 * then advances those still claimed.
 */
#include "gear_model.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "framework/numeric.h"
#include "host_model.h"
#include "tokens.h"

namespace panelhost {
namespace {

constexpr std::uint32_t gear_tokens[3] = {tok::gear_centre_position, tok::gear_left_position,
                                          tok::gear_right_position};

struct GearModel {
    bool driven[3] = {};
    double written[3] = {};

    void take(HostModel& host) {
        for (int i = 0; i < 3; ++i) {
            driven[i] = true;
            // The present position counts as the model's own, or the next step would let the gear
            // go at once.
            written[i] = host.get(gear_tokens[i]);
        }
    }

    void step(HostModel& host, double seconds) {
        const double handle = kt7m::finite_or(host.get(tok::gear_handle_position), 0.0);
        const double target = handle > 0.0 ? gear::down_and_locked : 0.0;
        // 16383 over 8 seconds is 2047.875 a second, so a 0.5 s update moves a gear about 1024.
        const double travel = gear::down_and_locked / gear::travel_seconds * kt7m::finite_or(seconds, 0.0);
        for (int i = 0; i < 3; ++i) {
            if (!driven[i]) continue;
            const double now = host.get(gear_tokens[i]);
            // Someone else moved it (NaN included): it is theirs until the next handle event.
            if (!(now == written[i])) {
                driven[i] = false;
                continue;
            }
            const double next = now < target ? std::min(target, now + travel) : std::max(target, now - travel);
            host.set(gear_tokens[i], next);
            written[i] = next;
        }
    }
};

}  // namespace

void install_gear_model(HostModel& host) {
    auto model = std::make_shared<GearModel>();
    for (std::uint32_t k : {key::gear_up, key::gear_down})
        host.on_key(k, [model](HostModel& h, std::uint32_t) { model->take(h); });
    host.on_update([model](HostModel& h, double seconds) { model->step(h, seconds); });
}

}  // namespace panelhost
