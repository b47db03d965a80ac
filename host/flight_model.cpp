#include "flight_model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "framework/numeric.h"
#include "host_autopilot.h"
#include "tokens.h"

namespace panelhost {

isa::Air isa::at(double altitude_m) {
    const double h = std::clamp(altitude_m, -1000.0, 20000.0);
    Air a{};
    if (h <= tropopause_m) {
        a.temperature_k = sea_level_temperature_k - lapse_rate * h;
        a.pressure_pa = sea_level_pressure_pa *
                        std::pow(a.temperature_k / sea_level_temperature_k, gravity / (lapse_rate * gas_constant));
    } else {
        const Air top = at(tropopause_m);
        a.temperature_k = top.temperature_k;
        a.pressure_pa = top.pressure_pa * std::exp(-gravity * (h - tropopause_m) / (gas_constant * top.temperature_k));
    }
    a.density = a.pressure_pa / (gas_constant * a.temperature_k);
    a.speed_of_sound = std::sqrt(gamma_air * gas_constant * a.temperature_k);
    return a;
}

namespace {

using kt7m::finite_or;
constexpr double pi = std::numbers::pi;
constexpr double rad = pi / 180.0;
constexpr double g = isa::gravity;
constexpr double metres_per_foot = 0.3048;
constexpr double knots_per_ms = 1.0 / 0.514444;
constexpr double feet_per_second_per_ms = 1.0 / metres_per_foot;
constexpr double metres_per_nm = 1852.0;
constexpr double lb_per_kg = 2.20462;
constexpr double full_control = 16383.0;
constexpr double full_tank = 8388608.0;

// ---- The aircraft: a generic rear-engined twin jet of the 1960s, about 40 t at take-off.
constexpr double wing_area_m2 = 146.7;
constexpr double wing_span_m = 34.3;
constexpr double operating_empty_kg = 24000.0;
constexpr double default_payload_kg = 6000.0;
constexpr double max_static_thrust_n = 53000.0;  // one engine, sea level
constexpr double thrust_density_exponent = 0.75;
constexpr double thrust_mach_lapse = 0.35;       // share lost per unit of Mach
constexpr double reverse_efficiency = 0.45;      // share of forward thrust a deployed reverser gives back
constexpr double engine_arm_m = 2.6;             // lateral offset of each engine from the centreline

// Lift: CL = CL0 + flap share + slope x alpha, up to the stall.
constexpr double cl_zero = 0.20;
constexpr double cl_per_flap_degree = 0.0093;    // landing flaps (45) add about 0.42
constexpr double cl_slope = 5.0;                  // per radian
constexpr double stall_alpha_clean = 14.0 * rad;
constexpr double stall_alpha_per_flap_degree = 0.05 * rad;  // the stall comes earlier with flaps
constexpr double cl_loss_past_stall = 2.5;        // per radian past the stall
constexpr double stall_warning_margin = 2.0 * rad;
constexpr double spoiler_lift_loss = 0.30;        // CL at full spoilers
// Drag: CD = CD0 + k CL^2 + flaps, gear and spoilers.
constexpr double cd_zero = 0.021;
constexpr double induced_factor = 0.050;
constexpr double cd_per_flap_degree = 0.0009;
constexpr double cd_gear = 0.018;
constexpr double cd_spoilers = 0.065;
constexpr double cd_past_stall = 1.2;             // per radian past the stall

// Pitch: the elevator and trim set the angle of attack the aircraft settles at.
constexpr double trim_alpha = 2.0 * rad;          // controls and trim neutral
constexpr double elevator_alpha = 12.0 * rad;     // a full pull
constexpr double trim_alpha_full = 4.0 * rad;     // full nose-up trim
constexpr double alpha_time_constant = 0.9;       // s
constexpr double max_pitch = 25.0 * rad;
constexpr double tail_strike_pitch = 12.0 * rad;
// Rotation: the elevator lifts the nose wheel once its pull times the dynamic pressure over
// this reference beats the weight on the nose (about 120 kt at sea level for a full pull).
constexpr double rotation_dynamic_pressure = 2300.0;  // Pa
constexpr double nose_weight_share = 0.5;
constexpr double rotation_rate = 12.0 * rad;          // per second and unit of excess pull
constexpr double nose_drop_rate = 3.0 * rad;

// Roll and yaw.
constexpr double max_roll_rate = 15.0 * rad;     // full aileron at the reference pressure
constexpr double roll_reference_pressure = 4000.0;
constexpr double max_bank = 80.0 * rad;
constexpr double dihedral_roll = 0.5;            // roll rate per radian of sideslip
constexpr double weathercock = 0.12;             // yawing moment per radian of sideslip
constexpr double rudder_yaw = 0.025;             // yawing moment at full rudder
constexpr double sideforce = 0.6;                // per radian of sideslip
constexpr double max_sideslip = 15.0 * rad;
constexpr double sideslip_time_constant = 1.0;   // s

// Ground roll.
constexpr double rolling_friction = 0.02;
constexpr double braking_friction = 0.40;
constexpr double wheelbase_m = 13.0;
constexpr double max_steering = 8.0 * rad;       // nose-wheel angle from the rudder pedals
constexpr double steering_fade_speed = 40.0;     // m/s: above it the pedals steer less
constexpr double asymmetric_thrust_yaw = 0.03;   // rad/s on the ground per unit of thrust difference
constexpr double touchdown_sink_limit = 8.0;     // m/s: anything faster still lands, hard

// Speeds the host limits and reports.
constexpr double vmo_kt = 330.0;
constexpr double mmo = 0.80;
constexpr double barber_scale = 128.0;
constexpr double mach_scale = 20480.0;
constexpr double vs_scale = 256.0;
constexpr double ball_per_radian = 127.0 / (10.0 * rad);
constexpr double turn_needle_per_rad_s = 400.0 / (3.0 * rad);  // a rate-one turn reads 400
constexpr double tat_scale = 256.0;
constexpr double recovery_factor = 0.2;          // of the stagnation rise, in TAT = SAT (1 + r M^2)
constexpr double min_airborne_tas = 20.0;        // m/s: below it the path angle is not integrated

// The aircraft's ground attitude and the height of the radio altimeter's antennas above
// the wheels when parked.
constexpr double ground_pitch = 0.0;

double clamp_control(const HostCell& c) {
    return std::clamp(finite_or(c.get(), 0.0) / full_control, -1.0, 1.0);
}
double share(const HostCell& c) { return std::clamp(finite_or(c.get(), 0.0) / full_control, 0.0, 1.0); }

double wrap_2pi(double a) {
    // An angle is almost always within a turn of the range already, and a subtraction
    // there gives exactly what the remainder would, for a fraction of its cost.
    if (a >= 2.0 * pi && a < 4.0 * pi) return a - 2.0 * pi;
    if (!(a >= -2.0 * pi && a < 2.0 * pi)) a = std::fmod(a, 2.0 * pi);
    return a < 0.0 ? a + 2.0 * pi : a;
}

double lerp_terrain(const TerrainProfile& t, double distance_nm) {
    if (t.count == 0) return nav::field_elevation_ft;
    const auto& p = t.points;
    if (distance_nm <= p[0].distance_nm) return p[0].elevation_ft;
    for (std::size_t i = 1; i < t.count; ++i) {
        if (distance_nm <= p[i].distance_nm) {
            const double span = p[i].distance_nm - p[i - 1].distance_nm;
            const double f = span > 0.0 ? (distance_nm - p[i - 1].distance_nm) / span : 1.0;
            return p[i - 1].elevation_ft + f * (p[i].elevation_ft - p[i - 1].elevation_ft);
        }
    }
    return p[t.count - 1].elevation_ft;
}

}  // namespace

double FlightModel::terrain_m(const TerrainProfile& terrain, double x_m, double /*y_m*/) {
    // The profile runs along the extended centreline: runway 27 points west, so the
    // approach side is east, positive x.
    return lerp_terrain(terrain, x_m / metres_per_nm) * metres_per_foot;
}

FlightModel::FlightModel(HostModel& host) : receivers_(host) {
    const std::uint32_t outs[out_count] = {
        tok::on_ground,       tok::indicated_airspeed, tok::barber_pole_speed,   tok::mach_raw,
        tok::vertical_speed,  tok::stall_warning,      tok::turn_coordinator_ball, tok::turn_rate,
        tok::altitude_metres, tok::altitude,           tok::pitch_attitude,      tok::bank_attitude_360,
        tok::bank_attitude,   tok::compass_heading,    tok::heading,             tok::ground_velocity_x,
        tok::ground_velocity_z, tok::outside_air_temperature, tok::total_air_temp, tok::radio_altitude,
    };
    for (std::size_t i = 0; i < out_count; ++i) out_[i] = ModelCell(host.cell(outs[i]));
    n1_[0] = host.cell(tok::eng1_n1), n1_[1] = host.cell(tok::eng2_n1);
    reverser_[0] = host.cell(tok::eng1_reverser), reverser_[1] = host.cell(tok::eng2_reverser);
    flaps_ = host.cell(tok::flaps_angle);
    gear_ = host.cell(tok::gear_centre_position);
    spoiler_l_ = host.cell(tok::spoiler_left_position);
    spoiler_r_ = host.cell(tok::spoiler_right_position);
    aileron_ = host.cell(tok::aileron_position);
    elevator_ = host.cell(tok::elevator_position);
    rudder_ = host.cell(tok::rudder_position);
    trim_ = host.cell(tok::elevator_trim_position);
    brake_l_ = host.cell(tok::brake_left_position);
    brake_r_ = host.cell(tok::brake_right_position);
    brake_indicator_ = host.cell(tok::brake_indicator);
    parking_brake_ = host.cell(tok::parking_brake_position);
    fuel_per_gallon_ = host.cell(tok::fuel_weight_per_gallon);
    const std::uint32_t levels[5] = {tok::left_tank_a_level, tok::left_tank_b_level, tok::right_tank_a_level,
                                     tok::right_tank_b_level, tok::center_tank_level};
    const std::uint32_t capacities[5] = {tok::left_tank_a_capacity, tok::left_tank_b_capacity,
                                         tok::right_tank_a_capacity, tok::right_tank_b_capacity,
                                         tok::center_tank_capacity};
    for (int i = 0; i < 5; ++i) {
        tank_level_[i] = host.cell(levels[i]);
        tank_capacity_[i] = host.cell(capacities[i]);
    }
    if (host.named(payload_name) == 0.0) host.set_named(payload_name, default_payload_kg);
    payload_id_ = host.register_named(payload_name);
    if (host.named(load_factor_name) == 0.0) host.set_named(load_factor_name, 1.0);
    load_factor_id_ = host.register_named(load_factor_name);
}

double FlightModel::mass_kg(HostModel& host) const {
    const double lb_per_gallon = std::max(0.0, finite_or(fuel_per_gallon_.get(), 0.0));
    double fuel_lb = 0.0;
    for (int i = 0; i < 5; ++i) {
        const double level = std::max(0.0, finite_or(tank_level_[i].get(), 0.0)) / full_tank;
        const double gallons = std::max(0.0, finite_or(tank_capacity_[i].get(), 0.0));
        fuel_lb += level * gallons * lb_per_gallon;
    }
    const double payload = std::max(0.0, finite_or(host.get_named(payload_id_), 0.0));
    return operating_empty_kg + payload + fuel_lb / lb_per_kg;
}

void FlightModel::put_weight(HostModel& host, double kg) {
    if (weight_released_) return;
    if (std::bit_cast<std::uint64_t>(host.evaluate(total_weight_expression)) !=
        std::bit_cast<std::uint64_t>(weight_written_)) {
        weight_released_ = true;
        return;
    }
    host.set_expression(total_weight_expression, kg);
    weight_written_ = kg;
}

void FlightModel::park(HostModel& host) {
    state_ = FlightState{};
    state_.track = nav::runway_heading_deg * rad;
    state_.height_m = terrain_m(host.terrain(), 0.0, 0.0);
    state_.pitch = ground_pitch;
    state_.mass_kg = mass_kg(host);
    host.set_expression(total_weight_expression, 0.0);
    weight_written_ = 0.0;
    weight_released_ = false;
    publish(host);
}

void FlightModel::place(HostModel& host, const Placement& p) {
    FlightState& s = state_;
    s = FlightState{};
    s.x_m = p.distance_nm * metres_per_nm;
    s.height_m = std::max(p.height_ft * metres_per_foot, terrain_m(host.terrain(), s.x_m, 0.0));
    s.track = wrap_2pi(p.heading_deg * rad);
    const isa::Air air = isa::at(s.height_m);
    s.tas = p.ias_kt / knots_per_ms / std::sqrt(air.density / isa::sea_level_density);
    s.on_ground = false;
    s.mass_kg = mass_kg(host);
    // The angle of attack at which the wings carry the weight, and the pull that holds it.
    const double q = 0.5 * air.density * s.tas * s.tas;
    const double flaps = std::clamp(finite_or(flaps_.get(), 0.0), 0.0, 60.0);
    const double cl = s.mass_kg * g / (q * wing_area_m2) + spoiler_lift_loss * 0.5 * (share(spoiler_l_) + share(spoiler_r_));
    const double stall_alpha = stall_alpha_clean - flaps * stall_alpha_per_flap_degree;
    s.alpha = std::min((cl - cl_zero - flaps * cl_per_flap_degree) / cl_slope, stall_alpha);
    s.pitch = s.alpha;
    const double pull = std::clamp((s.alpha - trim_alpha + clamp_control(trim_) * trim_alpha_full) / elevator_alpha, -1.0, 1.0);
    elevator_.set(-pull * full_control);
    publish(host);
}

void FlightModel::step(HostModel& host, double seconds) {
    const double dt = std::clamp(finite_or(seconds, 0.0), 0.0, 1.0);
    if (dt <= 0.0) return;
    if (Placement p; host.take_placement(p)) place(host, p);
    FlightState& s = state_;
    s.mass_kg = mass_kg(host);
    const double weight = s.mass_kg * g;
    const isa::Air air = isa::at(s.height_m);
    const double q = 0.5 * air.density * s.tas * s.tas;
    const double mach_number = s.tas / air.speed_of_sound;

    // Controls turned to nose up, right wing down and nose right positive. The host's signs
    // are the other way round: a positive elevator pushes the nose down (the cockpit's glide
    // path mode holds the nose wheel down with it after touchdown), a positive aileron rolls
    // left and a positive rudder yaws left (the cockpit's bank hold and rudder coordination
    // converge only so).
    const double pull = -clamp_control(elevator_);
    const double trim = -clamp_control(trim_);
    const double aileron = -clamp_control(aileron_);
    const double rudder = -clamp_control(rudder_);
    const double flaps = std::clamp(finite_or(flaps_.get(), 0.0), 0.0, 60.0);
    const double gear = share(gear_);
    const double spoilers = 0.5 * (share(spoiler_l_) + share(spoiler_r_));

    // Thrust, each engine from its N1; a deployed reverser turns it back.
    double thrust[2];
    const double thrust_lapse = std::pow(air.density / isa::sea_level_density, thrust_density_exponent) *
                                std::max(0.0, 1.0 - thrust_mach_lapse * mach_number);
    for (int i = 0; i < 2; ++i) {
        const double n1 = std::clamp(finite_or(n1_[i].get(), 0.0), 0.0, 110.0) / 100.0;
        const double rev = std::clamp(finite_or(reverser_[i].get(), 0.0), 0.0, 1.0);
        const double forward = max_static_thrust_n * n1 * n1 * thrust_lapse;
        thrust[i] = forward * (1.0 - rev) - forward * rev * reverse_efficiency;
    }
    const double total_thrust = thrust[0] + thrust[1];
    const double thrust_difference = thrust[0] - thrust[1];  // left engine stronger: nose right

    // Angle of attack towards what the elevator and trim ask for.
    const double alpha_wanted = trim_alpha + pull * elevator_alpha + trim * trim_alpha_full;
    const double stall_alpha = stall_alpha_clean - flaps * stall_alpha_per_flap_degree;

    auto lift_coefficient = [&](double alpha) {
        const double base = cl_zero + flaps * cl_per_flap_degree;
        const double linear = base + cl_slope * std::min(alpha, stall_alpha);
        const double past = std::max(0.0, alpha - stall_alpha);
        return linear - cl_loss_past_stall * past - spoiler_lift_loss * spoilers;
    };

    if (s.on_ground) {
        // The wheels carry what the wings do not; the nose rises once the elevator can lift it.
        const double excess_pull = pull * q / rotation_dynamic_pressure - nose_weight_share;
        if (excess_pull > 0.0)
            s.pitch = std::min(tail_strike_pitch, s.pitch + rotation_rate * excess_pull * dt);
        else
            s.pitch = std::max(ground_pitch, s.pitch - nose_drop_rate * dt);
        s.alpha = s.pitch;
        s.path = 0.0;
        const double cl = lift_coefficient(s.alpha);
        const double lift = q * wing_area_m2 * cl;
        const double cd = cd_zero + induced_factor * cl * cl + cd_per_flap_degree * flaps + cd_gear * gear +
                          cd_spoilers * spoilers;
        const double drag = q * wing_area_m2 * cd;
        const double on_wheels = std::max(0.0, weight - lift);
        // Brakes: each side's pedal, held back by the pressure the brakes have; the parking
        // brake holds both.
        const double pressure = share(brake_indicator_);
        const double pedals = 0.5 * (share(brake_l_) + share(brake_r_));
        const double braking = std::min(std::max(pedals, share(parking_brake_)), pressure > 0.0 ? pressure : 0.0);
        const double friction = on_wheels * (rolling_friction + braking_friction * braking);
        double accel = (total_thrust - drag) / s.mass_kg;
        const double friction_accel = friction / s.mass_kg;
        if (s.tas > 0.0 || accel > friction_accel) {
            accel -= friction_accel;
            s.tas = std::max(0.0, s.tas + accel * dt);
        }
        // Steering by the pedals through the nose wheel, and the push of uneven thrust.
        const double steer = max_steering * rudder / (1.0 + s.tas / steering_fade_speed);
        s.turn_rate = s.tas * std::tan(steer) / wheelbase_m +
                      asymmetric_thrust_yaw * thrust_difference / max_static_thrust_n * std::min(1.0, s.tas / 10.0);
        s.track = wrap_2pi(s.track + s.turn_rate * dt);
        s.sideslip = 0.0;
        s.bank = 0.0;
        s.vertical_speed = 0.0;
        s.load_factor = 1.0;
        if (lift > weight) s.on_ground = false;  // lift-off
    } else {
        const double cl = lift_coefficient(s.alpha);
        const double lift = q * wing_area_m2 * cl;
        const double past_stall = std::max(0.0, s.alpha - stall_alpha);
        const double cd = cd_zero + induced_factor * cl * cl + cd_per_flap_degree * flaps + cd_gear * gear +
                          cd_spoilers * spoilers + cd_past_stall * past_stall;
        const double drag = q * wing_area_m2 * cd;
        const double v = std::max(s.tas, min_airborne_tas);

        s.alpha += (alpha_wanted - s.alpha) * std::min(1.0, dt / alpha_time_constant);
        s.tas = std::max(0.0, s.tas + ((total_thrust * std::cos(s.alpha) - drag) / s.mass_kg - g * std::sin(s.path)) * dt);
        const double normal = lift * std::cos(s.bank) + total_thrust * std::sin(s.alpha) - weight * std::cos(s.path);
        s.path = std::clamp(s.path + normal / (s.mass_kg * v) * dt, -pi / 2.0 + 0.1, pi / 2.0 - 0.1);
        s.pitch = std::clamp(s.path + s.alpha, -max_pitch * 2.0, max_pitch * 2.0);
        s.load_factor = lift / weight;

        // Sideslip settles where the fin balances the rudder and the uneven thrust.
        const double qsb = std::max(q * wing_area_m2 * wing_span_m, 1.0);
        const double slip_wanted = std::clamp(
            (rudder_yaw * rudder * q * wing_area_m2 * wing_span_m + thrust_difference * engine_arm_m) /
                (weathercock * qsb),
            -max_sideslip, max_sideslip);
        s.sideslip += (slip_wanted - s.sideslip) * std::min(1.0, dt / sideslip_time_constant);
        const double authority = std::min(1.0, q / roll_reference_pressure);
        s.bank = std::clamp(s.bank + (max_roll_rate * aileron * authority + dihedral_roll * s.sideslip * authority) * dt,
                            -max_bank, max_bank);
        const double side = sideforce * s.sideslip * q * wing_area_m2;
        s.turn_rate = (lift * std::sin(s.bank) + side) / (s.mass_kg * v);
        s.track = wrap_2pi(s.track + s.turn_rate * dt);
        s.stalled = s.alpha > stall_alpha;
    }

    // Move over the plane.
    const double ground_speed = s.tas * std::cos(s.path);
    s.x_m += ground_speed * std::sin(s.track) * dt;
    s.y_m += ground_speed * std::cos(s.track) * dt;
    s.vertical_speed = s.on_ground ? 0.0 : s.tas * std::sin(s.path);
    s.height_m += s.vertical_speed * dt;
    const double ground = terrain_m(host.terrain(), s.x_m, s.y_m);
    // Below the ground, not at it: the step that lifts off leaves the wheels at the ground.
    if (!s.on_ground && s.height_m < ground) {
        // Touchdown (or a crash, which this model takes as a firm landing).
        s.height_m = ground;
        s.on_ground = true;
        s.path = 0.0;
        s.vertical_speed = 0.0;
        s.bank = 0.0;
        s.sideslip = 0.0;
        s.pitch = std::clamp(s.pitch, ground_pitch, tail_strike_pitch);
        s.alpha = s.pitch;
        (void)touchdown_sink_limit;
    }
    if (s.on_ground) s.height_m = ground;
    s.stalled = s.stalled && !s.on_ground;
    publish(host);
}

void FlightModel::publish(HostModel& host) {
    const FlightState& s = state_;
    const isa::Air air = isa::at(s.height_m);
    const double mach_number = s.tas / air.speed_of_sound;
    const double ias_kt = s.tas * std::sqrt(air.density / isa::sea_level_density) * knots_per_ms;
    const double heading_deg = wrap_2pi(s.heading()) / rad;
    const double altitude_ft = s.height_m / metres_per_foot;
    const double sat_c = air.temperature_k - 273.15;
    const double tat_c = air.temperature_k * (1.0 + recovery_factor * mach_number * mach_number) - 273.15;
    const double ground_m = terrain_m(host.terrain(), s.x_m, s.y_m);
    const double stall_alpha = stall_alpha_clean - std::clamp(finite_or(flaps_.get(), 0.0), 0.0, 60.0) *
                                                       stall_alpha_per_flap_degree;
    const double ias_at_mmo = mmo * air.speed_of_sound * std::sqrt(air.density / isa::sea_level_density) * knots_per_ms;

    put(on_ground, s.on_ground ? 1.0 : 0.0);
    put(ias, ias_kt);
    put(barber_pole, std::min(vmo_kt, ias_at_mmo) * barber_scale);
    put(mach, mach_number * mach_scale);
    put(vs, s.vertical_speed * vs_scale);
    put(stall, !s.on_ground && s.alpha > stall_alpha - stall_warning_margin ? 1.0 : 0.0);
    // The ball runs out to the side away from the yaw: nose right of the path, ball left.
    put(ball, std::clamp(-s.sideslip * ball_per_radian, -127.0, 127.0));
    put(turn, std::clamp(s.turn_rate * turn_needle_per_rad_s, -1200.0, 1200.0));
    put(alt_m, s.height_m);
    put(alt_ft, altitude_ft);
    // The host's attitude signs: pitch negative nose up, bank positive left wing down.
    put(pitch, -s.pitch / rad);
    put(bank_360, wrap_2pi(-s.bank) / rad);
    put(bank, -s.bank / rad);
    put(compass, heading_deg);
    put(heading, heading_deg);
    // The ground velocity in the aircraft's axes, feet a second: along the nose (x) and
    // across it (z, the track right of the heading positive), which is how the flight
    // director takes its drift angle, the arc cosine of x over the ground speed.
    const double ground_speed = s.tas * std::cos(s.path);
    put(ground_x, ground_speed * std::cos(s.sideslip) * feet_per_second_per_ms);
    put(ground_z, -ground_speed * std::sin(s.sideslip) * feet_per_second_per_ms);
    put(oat, sat_c);
    put(tat, tat_c / tat_scale);
    put(radio_alt, std::max(0.0, s.height_m - ground_m));
    put_weight(host, s.mass_kg);
    host.set_named(load_factor_id_, s.load_factor);
    receivers_.update(host, ReceiverPosition{s.x_m, s.y_m, altitude_ft, heading_deg});
}

void install_flight_model(HostModel& host) {
    auto model = std::make_shared<FlightModel>(host);
    auto autopilot = std::make_shared<HostAutopilot>(host);
    model->park(host);
    host.on_update([model, autopilot](HostModel& h, double seconds) {
        autopilot->step(h, model->state(), seconds);
        model->step(h, seconds);
    });
}

}  // namespace panelhost
