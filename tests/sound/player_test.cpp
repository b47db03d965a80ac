// The player and the bank over the recording device: load order and volumes, sounds that
// fail to load, the file fallback, the clock, and the calls on NULL handles.
#include "../support/environment.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "sound/player.h"
#include "sound/recorder.h"
#include "test_platform.h"

namespace kt7m::sound {
namespace {

using testing::Bytes;
using testing::square16;
using testing::Wav;

// Copies the matching calls in the order they were logged, so index i is the i-th call of that
// kind and the result outlives a clearing of the log.
std::vector<RecordedCall> calls_of(CallKind kind) {
    std::vector<RecordedCall> out;
    for (const RecordedCall& c : recorded_calls())
        if (c.kind == kind) out.push_back(c);
    return out;
}

// Null when no device is open or when it is of another type, so it is only usable between the
// opening of the device and release_bank().
RecordingDevice* recorder() { return dynamic_cast<RecordingDevice*>(sound_device()); }

// Gives each test a directory of its own as the current one, because the file fallback looks
// sounds up by bare name. The tests open the device themselves, mostly through load_bank(), so
// they can still change resources and KT7M_AUDIO after SetUp.
class Player : public ::testing::Test {
protected:
    void SetUp() override {
        kt7m_tests::set_env("KT7M_AUDIO", "record");
        testing::load_standard_resources();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("kt7m-player-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        // The call log and the volume table outlive a single test, so both are put back to a known
        // state here; one test writes out-of-range volumes into the table.
        clear_recorded_calls();
        for (int i = 0; i < sound_count; ++i) volume(static_cast<Sound>(i)) = initial_volumes[i];
    }
    // The bank may already have been released by the test, so a second release has to be harmless.
    // The old directory is restored before the removal, so that the process is not left in a
    // directory that is gone.
    void TearDown() override {
        release_bank();
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
        clear_recorded_calls();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // loader opens it.
    static void write(const char* name, const Bytes& b) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                    static_cast<std::streamsize>(b.size()));
    }
    // Advances the recording clock by n host updates.
    static void updates(int n) {
        // Eighteen updates make a second; at 22050 Hz one update is 1225 samples.
        for (int i = 0; i < n; ++i) recorder()->advance(1.0 / 18);
    }
    static const Voice* voice(Sound s) { return recorder()->voice(handle(s)); }
    std::filesystem::path dir_, old_;
};

TEST_F(Player, BankLoadsNineteenBuffersInOrderWithTheTableVolumes) {
    load_bank(0);
    ASSERT_NE(recorder(), nullptr);
    const auto creates = calls_of(CallKind::create);
    const auto fills = calls_of(CallKind::fill);
    const auto volumes = calls_of(CallKind::volume);
    ASSERT_EQ(creates.size(), 19u);
    ASSERT_EQ(fills.size(), 19u);
    ASSERT_EQ(volumes.size(), 19u);
    for (int i = 0; i < sound_count; ++i) {
        SCOPED_TRACE(sound_names[i]);
        EXPECT_EQ(creates[i].sound, i);
        // Standard resource i has 100 + 10 * i samples of 2 bytes, so the sizes run from 200 bytes
        // to 560 and a mix-up in the order would show.
        EXPECT_EQ(creates[i].value, 2 * (100 + 10 * i));
        EXPECT_EQ(fills[i].value, creates[i].value);
        EXPECT_EQ(volumes[i].sound, i);
        EXPECT_EQ(volumes[i].value, initial_volumes[i]);
        EXPECT_NE(handle(static_cast<Sound>(i)), nullptr);
    }
    // Every buffer is made and filled before any volume is set.
    EXPECT_EQ(recorded_calls()[2 * 19].kind, CallKind::volume);
}

TEST_F(Player, ReleaseGoesInReverseOrderThenTheDeviceCloses) {
    load_bank(0);
    clear_recorded_calls();
    release_bank();
    const auto releases = calls_of(CallKind::release);
    ASSERT_EQ(releases.size(), 19u);
    // With nineteen sounds, the first release is sound 18 and the last is sound 0.
    for (int i = 0; i < sound_count; ++i) EXPECT_EQ(releases[i].sound, sound_count - 1 - i);
    EXPECT_EQ(sound_device(), nullptr);
    for (int i = 0; i < sound_count; ++i) EXPECT_EQ(handle(static_cast<Sound>(i)), nullptr);
}

TEST_F(Player, MissingAndCorruptSoundsStayNullAndTheRestWorks) {
    testing::remove_resource("V1KTS");                       // nowhere at all
    testing::set_resource("GONGMONO", Bytes(40, std::byte{7}));  // not a WAV
    testing::set_resource("HI", Wav{}.fmt().chunk("data", square16(10), 5000).image());  // data past the end
    testing::remove_resource("VRKTS");                       // a truncated file in the directory
    const Bytes good = Wav{}.fmt().data(square16(500)).image();
    // The whole image is 1044 bytes: 44 of headers and 1000 of samples. The cut leaves 256 bytes
    // of samples under a header that still claims 1000.
    write("VRKTS", Bytes(good.begin(), good.begin() + 300));
    testing::set_resource("ALTRE", Wav{}.fmt(1, 22050, 24).data(Bytes(30)).image());  // not mixable
    load_bank(0);
    for (Sound s : {Sound::V1KTS, Sound::GONGMONO, Sound::HI, Sound::VRKTS, Sound::ALTRE})
        EXPECT_EQ(handle(s), nullptr) << sound_names[static_cast<int>(s)];
    // Four of the nineteen fail before the device is asked, which leaves 15 creates. The refused
    // one is logged too, but gets no fill and no volume, hence 14 of those.
    EXPECT_EQ(calls_of(CallKind::create).size(), 15u);  // ALTRE's create failed at the device
    EXPECT_EQ(calls_of(CallKind::fill).size(), 14u);
    EXPECT_EQ(calls_of(CallKind::volume).size(), 14u);
    // Calls on the NULL handles do nothing and log nothing.
    clear_recorded_calls();
    play(Sound::V1KTS);
    loop(Sound::HI);
    stop(Sound::GONGMONO);
    EXPECT_TRUE(recorded_calls().empty());
    play(Sound::CLICK);
    ASSERT_EQ(recorded_calls().size(), 1u);
    EXPECT_EQ(recorded_calls()[0].kind, CallKind::play);
    release_bank();
    // The log was cleared after loading, so these are the releases of the 14 buffers that exist;
    // null handles add none.
    EXPECT_EQ(calls_of(CallKind::release).size(), 14u);
}

TEST_F(Player, MissingResourceFallsBackToTheFileOfItsName) {
    testing::remove_resource("SONNERIE");
    const Bytes samples = square16(321);
    // Both the rate and the 321 samples differ from those of every standard resource, so a match
    // can only come from this file.
    write("SONNERIE", Wav{}.fmt(1, 11025, 16).data(samples).image());
    load_bank(0);
    ASSERT_NE(handle(Sound::SONNERIE), nullptr);
    const Voice* v = voice(Sound::SONNERIE);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->format.samples_per_second, 11025u);
    ASSERT_EQ(v->data.size(), samples.size());
    EXPECT_EQ(std::memcmp(v->data.data(), samples.data(), samples.size()), 0);
}

TEST_F(Player, AppliedVolumesAreClampedAndTheTableKeepsItsValues) {
    load_bank(0);
    // One value below the range of -10000 to 0 and one above it; the third sound's -2600 lies
    // inside and must pass unchanged.
    volume(Sound::CLICK) = -12000;
    volume(Sound::HI) = 500;
    clear_recorded_calls();
    apply_volumes();
    const auto volumes = calls_of(CallKind::volume);
    ASSERT_EQ(volumes.size(), 19u);
    EXPECT_EQ(volumes[0].value, -10000);
    EXPECT_EQ(volumes[1].value, 0);
    EXPECT_EQ(volumes[2].value, -2600);
    // The clamp applies to the value sent to the device, not to the table entry.
    EXPECT_EQ(volume(Sound::CLICK), -12000);
    EXPECT_EQ(volume(Sound::HI), 500);
}

TEST_F(Player, PlayedOnceStopsAfterItsLengthAndLoopsGoOn) {
    // CLICK: 100 samples at 22050 Hz, well under one update.
    testing::set_resource("GONGMONO", Wav{}.fmt().data(square16(22050)).image());  // one second
    load_bank(0);
    play(Sound::GONGMONO);
    loop(Sound::KLAXONCONT);
    play(Sound::CLICK);
    EXPECT_TRUE(voice(Sound::CLICK)->playing);
    updates(1);
    EXPECT_FALSE(voice(Sound::CLICK)->playing);
    EXPECT_TRUE(voice(Sound::GONGMONO)->playing);
    // The one-second sound ends at 18 updates. Checking after 17 and again after 19 keeps clear of
    // the exact end, where rounding in the summed time could decide.
    updates(16);
    EXPECT_TRUE(voice(Sound::GONGMONO)->playing);
    updates(2);
    EXPECT_FALSE(voice(Sound::GONGMONO)->playing);
    EXPECT_TRUE(voice(Sound::KLAXONCONT)->playing);
    EXPECT_TRUE(voice(Sound::KLAXONCONT)->looping);
    stop(Sound::KLAXONCONT);
    EXPECT_FALSE(voice(Sound::KLAXONCONT)->playing);
}

TEST_F(Player, PlayOnAPlayingBufferDoesNotRestartIt) {
    // A full second of samples keeps the loop from wrapping during the test: 3 updates reach about
    // sample 3675 and the fourth about 4900. A standard resource of at most 280 samples would wrap
    // within one update, and the position could not be compared.
    testing::set_resource("AIRCOND", Wav{}.fmt().data(square16(22050)).image());
    load_bank(0);
    loop(Sound::AIRCOND);
    updates(3);
    const double before = voice(Sound::AIRCOND)->position;
    EXPECT_GT(before, 0.0);
    loop(Sound::AIRCOND);
    EXPECT_EQ(voice(Sound::AIRCOND)->position, before);
    // Stopped part-way, it resumes where it stopped.
    stop(Sound::AIRCOND);
    updates(2);
    // Exact equality is right here, since a stopped voice is not advanced at all. Stopping keeps
    // the position, unlike reaching the end, which rewinds to 0.
    EXPECT_EQ(voice(Sound::AIRCOND)->position, before);
    loop(Sound::AIRCOND);
    updates(1);
    EXPECT_GT(voice(Sound::AIRCOND)->position, before);
}

TEST_F(Player, NoDeviceMeansEveryLoadIsNull) {
    kt7m_tests::set_env("KT7M_AUDIO", "none");
    load_bank(0);
    EXPECT_EQ(sound_device(), nullptr);
    for (int i = 0; i < sound_count; ++i) EXPECT_EQ(handle(static_cast<Sound>(i)), nullptr);
    play(Sound::CLICK);  // skipped
    // The resource for this name is present, so the null comes from the lack of a device.
    EXPECT_EQ(sound_load("CLICK"), nullptr);
}

TEST_F(Player, UnknownAudioChoiceOpensNothing) {
    kt7m_tests::set_env("KT7M_AUDIO", "speakers");
    EXPECT_FALSE(sound_init(0));
    // Shutting down must also work after an init that failed.
    sound_shutdown();
}

TEST_F(Player, FillBufferRefusesNullArgumentsAndOversizedLocks) {
    ASSERT_TRUE(sound_init(0));
    WaveFormat f;
    f.format_tag = 1;
    f.channels = 1;
    f.samples_per_second = 22050;
    f.block_align = 2;
    f.bits_per_sample = 16;
    Buffer* b = sound_device()->create_buffer(f, 64);
    ASSERT_NE(b, nullptr);
    // The source really holds 128 bytes, so the 128-byte fill below can only be refused for the
    // buffer's own 64.
    const Bytes data(128, std::byte{1});
    EXPECT_FALSE(fill_buffer(nullptr, data.data(), 64));
    EXPECT_FALSE(fill_buffer(b, nullptr, 64));
    EXPECT_FALSE(fill_buffer(b, data.data(), 128));  // more than the buffer holds
    EXPECT_TRUE(fill_buffer(b, data.data(), 64));
    // This buffer was made directly on the device and is not in the bank, so release_bank() would
    // not know of it.
    EXPECT_TRUE(sound_release(b));
    EXPECT_FALSE(sound_release(nullptr));
    EXPECT_FALSE(sound_set_volume(nullptr, 0));
    sound_shutdown();
}

TEST_F(Player, RecordingWritesTheMixToAWavFile) {
    const std::string path = (dir_ / "mix.wav").string();
    // The text after the colon is the output path. It must be set before load_bank(), which opens
    // the device.
    kt7m_tests::set_env("KT7M_AUDIO", ("record:" + path).c_str());
    testing::set_resource("GONGMONO", Wav{}.fmt(1, 11025, 16).data(square16(11025, 10000)).image());
    load_bank(0);
    updates(9);  // half a second of silence first
    play(Sound::GONGMONO);
    // Together with the 9 silent updates this makes 36, or two seconds: the sound fills output
    // samples 11025 to 33075 and silence follows.
    updates(27);
    // Closes the device, so the file is read back only after recording has ended.
    release_bank();

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::span<const std::byte> image(reinterpret_cast<const std::byte*>(text.data()), text.size());
    WaveFormat f;
    const std::byte* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_TRUE(wav_parse(image, f, data, size));
    EXPECT_EQ(f.samples_per_second, 22050u);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.bits_per_sample, 16);
    EXPECT_EQ(size, 2u * 22050 * 2);  // 36 updates, two seconds
    // Joins two bytes, low one first, and the cast restores the sign: F0 D8 becomes 0xD8F0, which
    // is -10000.
    auto at = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<unsigned>(data[2 * i]) | static_cast<unsigned>(data[2 * i + 1]) << 8);
    };
    double silent = 0, loud = 0;
    // Absolute values keep samples of opposite sign from cancelling, so a zero sum means every
    // sample is zero.
    for (std::size_t i = 0; i < 11025; ++i) silent += std::abs(at(i));
    for (std::size_t i = 11025; i < 22050; ++i) loud += double(at(i)) * at(i);
    EXPECT_EQ(silent, 0.0);
    // A square of 10000 at -1500 (gain 0.178): RMS about 1780.
    const double rms = std::sqrt(loud / 11025);
    // The tolerance leaves room for interpolation. Doubling the rate turns the 20-sample period
    // into 40 outputs, two of which fall halfway between +10000 and -10000 and are zero, so the
    // RMS drops from 1778 to about 1733.
    EXPECT_NEAR(rms, 10000 * 0.1778, 60);
}

}  // namespace
}  // namespace kt7m::sound
