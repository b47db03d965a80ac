// The sound bank in the real module, under the recording device: toggle_pan_tadg loads it
// and frees it; and the player through the host, with the sound test gauges.
#include "../support/environment.h"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sstream>
#include <string>

#include "host_fixture.h"
#include "scenario.h"
#include "sound/sound.h"
#include "sound_log.h"

namespace panelhost::testing {
namespace {

using kt7m::sound::initial_volumes;
using kt7m::sound::sound_count;
namespace call = kt7m::sound_call;

std::vector<SoundCall> of_kind(const std::vector<SoundCall>& calls, kt7m::word kind) {
    std::vector<SoundCall> out;
    for (const SoundCall& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

// SDL and its audio backend come and go with the module: whatever they still hold when it
// unloads is lost for good. A thousand load and unload cycles with the SDL device, half
// through SDL's dummy driver and half through the ALSA driver that a machine without a
// sound card tries and refuses, must leave nothing for LeakSanitizer to find at exit (the
// asan build); elsewhere a few cycles show that the device opens the same way every time.
TEST(SdlDevice, LoadAndUnloadCyclesLeaveNothingBehind) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int cycles_per_driver = 500;
#else
    constexpr int cycles_per_driver = 10;
#endif
    const auto cycle = [] {
        HostModel host;
        bind_services(&host);
        std::string error;
        auto module = ModuleFile::open(KT7M_SOUND_MODULE_PATH, service_table(), &error);
        if (!module) return std::string("no module: ") + error;
        Panel panel(*module, host);
        panel.place("fx_tadg");
        const char* device = sound_device(*module);
        return std::string(device ? device : "none");
    };
    kt7m_tests::set_env("KT7M_AUDIO", "sdl");
    bool any_sdl = false;
    for (const char* driver : {"dummy", "alsa"}) {
        SCOPED_TRACE(driver);
        kt7m_tests::set_env("SDL_AUDIODRIVER", driver);
        const std::string first = cycle();
        any_sdl = any_sdl || first == "sdl";
        for (int i = 1; i < cycles_per_driver; ++i) ASSERT_EQ(cycle(), first) << "cycle " << i;
    }
    kt7m_tests::set_env("KT7M_AUDIO", "record");
    kt7m_tests::set_env("SDL_AUDIODRIVER", "");
    if (!any_sdl) GTEST_SKIP() << "this build's module has no SDL device";
}

class RecordedSound : public HostTest {
protected:
    explicit RecordedSound(const char* path = KT7M_MODULE_PATH) : HostTest(path) {}
    void SetUp() override {
        kt7m_tests::set_env("KT7M_AUDIO", "record");
        HostTest::SetUp();
    }
    std::vector<SoundCall> calls() const { return sound_calls(*module_); }
    kt7m::word state_of(const char* name) const { return sound_state(*module_, sound_index(name)); }
};

TEST_F(RecordedSound, TadgLoadsTheBankInTableOrderAndReleasesItInReverse) {
    ASSERT_NE(module_->sound(), nullptr);
    EXPECT_STREQ(sound_device(*module_), "none");  // nothing opened before the install event
    place("toggle_pan_tadg");
    EXPECT_STREQ(sound_device(*module_), "record");
    const auto creates = of_kind(calls(), call::create);
    const auto fills = of_kind(calls(), call::fill);
    const auto volumes = of_kind(calls(), call::volume);
    ASSERT_EQ(creates.size(), 19u);
    ASSERT_EQ(fills.size(), 19u);
    ASSERT_EQ(volumes.size(), 19u);
    for (int i = 0; i < sound_count; ++i) {
        EXPECT_EQ(creates[i].sound, i);
        EXPECT_GT(creates[i].value, 1000);
        EXPECT_EQ(fills[i].value, creates[i].value);
        EXPECT_EQ(volumes[i].sound, i);
        EXPECT_EQ(volumes[i].value, initial_volumes[i]);
        EXPECT_EQ(state_of(kt7m::sound::sound_names[i]), call::loaded);
    }
    clear_sound_calls(*module_);
    unload_panel();
    const auto releases = of_kind(calls(), call::release);
    ASSERT_EQ(releases.size(), 19u);
    for (int i = 0; i < sound_count; ++i) EXPECT_EQ(releases[i].sound, sound_count - 1 - i);
    EXPECT_STREQ(sound_device(*module_), "none");
}

TEST_F(RecordedSound, APanelWithoutTadgHasNoSound) {
    place("elec_mas_sw_kt7m");
    frames(3);
    EXPECT_TRUE(calls().empty());
    EXPECT_STREQ(sound_device(*module_), "none");
    EXPECT_EQ(state_of("CLICK"), 0u);
}

class SoundGauges : public RecordedSound {
protected:
    SoundGauges() : RecordedSound(KT7M_SOUND_MODULE_PATH) {}
};

TEST_F(SoundGauges, OnceLoopStopAndTheClock) {
    place("fx_tadg");
    place("fx_sound");
    set_state("fx_play_once", 3);  // GONGMONO, 2.5 s
    set_state("fx_keep_looping", 4);  // KLAXONCONT
    frames(1);
    EXPECT_EQ(state_of("GONGMONO"), call::loaded | call::playing);
    EXPECT_EQ(state_of("KLAXONCONT"), call::loaded | call::playing | call::looping);
    // Played once: still playing after two seconds, stopped after three.
    seconds(2);
    EXPECT_TRUE(state_of("GONGMONO") & call::playing);
    seconds(1);
    EXPECT_EQ(state_of("GONGMONO"), call::loaded);
    EXPECT_TRUE(state_of("KLAXONCONT") & call::looping);
    // Looping kept going by a play every update: one play a frame, no restart.
    clear_sound_calls(*module_);
    frames(5);
    EXPECT_EQ(of_kind(calls(), call::play).size(), 5u);
    set_state("fx_keep_looping", -1);
    set_state("fx_keep_stopped", 4);
    frames(1);
    EXPECT_EQ(state_of("KLAXONCONT"), call::loaded);
    // A click plays CLICK at once; it is over within the next update.
    clear_sound_calls(*module_);
    click("fx_sound", 5, 5);
    EXPECT_EQ(of_kind(calls(), call::play).size(), 1u);
    EXPECT_TRUE(state_of("CLICK") & call::playing);
    frames(1);
    EXPECT_EQ(state_of("CLICK"), call::loaded);
}

TEST_F(SoundGauges, MasterVolumeMovesTheFirstSixteenAndClampsWhatItApplies) {
    place("fx_tadg");
    place("fx_sound");
    clear_sound_calls(*module_);
    set_state("fx_volume_shift", 1000);
    frames(1);
    auto volumes = of_kind(calls(), call::volume);
    ASSERT_EQ(volumes.size(), 19u);
    EXPECT_EQ(volumes[0].value, -1000);   // CLICK -2000 + 1000
    EXPECT_EQ(volumes[4].value, 0);       // KLAXONCONT -800 + 1000, clamped
    EXPECT_EQ(volumes[15].value, 0);      // AIRCONDSORT -1000 + 1000
    EXPECT_EQ(volumes[16].value, -1000);  // the last three stay
    clear_sound_calls(*module_);
    set_state("fx_volume_shift", -9500);
    frames(1);
    volumes = of_kind(calls(), call::volume);
    ASSERT_EQ(volumes.size(), 19u);
    EXPECT_EQ(volumes[0].value, -10000);  // -11500 clamped
    EXPECT_EQ(volumes[4].value, -10000);
}

TEST_F(SoundGauges, RecordingToAFileHoldsTheSoundPlayed) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("kt7m-sound-" + std::to_string(::getpid()) + ".wav");
    kt7m_tests::set_env("KT7M_AUDIO", ("record:" + out.string()).c_str());
    place("fx_tadg");
    place("fx_sound");
    frames(9);
    set_state("fx_play_once", 0);  // CLICK
    frames(9);
    unload_panel();  // the kill event closes the device and the file
    std::string text;
    {
        std::ifstream in(out, std::ios::binary);  // closed before the remove, which Windows needs
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(out);
    ASSERT_EQ(text.size(), 44u + 18 * 1225 * 2);
    auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<unsigned char>(text[44 + 2 * i]) |
                                         static_cast<unsigned char>(text[45 + 2 * i]) << 8);
    };
    double before = 0, after = 0;
    for (std::size_t i = 0; i < 9 * 1225; ++i) before += std::abs(at(i));
    for (std::size_t i = 9 * 1225; i < 18 * 1225; ++i) after += double(at(i)) * at(i);
    EXPECT_EQ(before, 0.0);
    EXPECT_GT(std::sqrt(after / (9 * 1225)), 10.0);
}

}  // namespace
}  // namespace panelhost::testing

namespace panelhost::testing {
namespace {

TEST_F(SoundGauges, TraceListsEachUpdatesSoundCalls) {
    place("fx_tadg");
    place("fx_sound");
    std::ostringstream trace, out;
    ScenarioOptions options;
    options.trace = &trace;
    options.out = &out;
    ASSERT_EQ(run_scenario("state fx_play_once 3\nframes 2\n", "t.scn", *panel_, options), ScenarioStatus::passed)
        << out.str();
    std::istringstream lines(trace.str());
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    EXPECT_NE(first.find("\"sounds\":[{\"call\":\"play\",\"sound\":\"GONGMONO\",\"buffer\":4,\"value\":0}]"),
              std::string::npos)
        << first;
    EXPECT_NE(second.find("\"sounds\":[]"), std::string::npos) << second;
}

}  // namespace
}  // namespace panelhost::testing
