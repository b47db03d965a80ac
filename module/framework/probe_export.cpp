// Linked only into the probe build (kt7mpnl1-probe.gau).
#include "probe.h"

namespace {
const kt7m::SoundProbe* sound() { return kt7m::sound_probe_hook; }
constinit const kt7m::Probe probe = {kt7m::probe_version, kt7m::first_state_table, sound};
}

extern "C" __attribute__((visibility("default"))) const kt7m::Probe* KT7M_CALL kt7m_probe() {
    return &probe;
}
