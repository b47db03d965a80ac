// The Windows sound platform on its own: the DirectSound 8 device, the module's raw-data
// resources and the read-only file mapping, called as the sound player calls them.
//
// Run with --device=present under a sound device that opens (ALSA's null device under
// wine) and with --device=absent where none does: then no device is made and nothing
// else depends on one.
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "sound/sound_device.h"

namespace {

using namespace kt7m::sound;

enum class Expect { unknown, present, absent };
// Set once by main from --device and read by DeviceTest::SetUp. It starts as unknown so that main
// can tell a forgotten option from a real choice and refuse to run.
Expect expected_device = Expect::unknown;

// Works because a Buffer pointer is the DirectSound interface pointer under another type. The
// tests use it to ask DirectSound itself what a call did. It adds no reference, so the buffer is
// still released once, through the device.
IDirectSoundBuffer* native(Buffer* b) { return reinterpret_cast<IDirectSoundBuffer*>(b); }

// Derives the dependent fields so that they agree with each other: 2 channels of 16 bits give a
// block of 4 bytes, and 44100 of those a second give 176400 bytes a second. Format tag 1 is plain
// PCM.
WaveFormat pcm(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    WaveFormat f;
    f.format_tag = 1;
    f.channels = channels;
    f.samples_per_second = rate;
    f.block_align = static_cast<std::uint16_t>(channels * bits / 8);
    f.average_bytes_per_second = rate * f.block_align;
    f.bits_per_sample = bits;
    return f;
}

// The name is relative to the current folder. A file that cannot be opened gives an empty vector,
// not an error, so callers assert that the result is not empty before they compare against it.
std::vector<std::byte> read_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    if (!chars.empty()) std::memcpy(bytes.data(), chars.data(), chars.size());
    return bytes;
}

// A RIFF file has its tag at bytes 0 to 3, a length at 4 to 7 and the form type at 8 to 11. The
// size test comes first so that neither comparison reads past a short or empty span; a bare
// 12-byte header does not count.
bool starts_riff_wave(std::span<const std::byte> image) {
    return image.size() > 12 && std::memcmp(image.data(), "RIFF", 4) == 0 &&
           std::memcmp(image.data() + 8, "WAVE", 4) == 0;
}

// ---- the device ------------------------------------------------------------------------

class DeviceTest : public ::testing::Test {
protected:
    // A failed assertion or a skip here keeps the test body from running, so the bodies use device
    // without checking it for null. With --device=absent the open must fail, and a device that
    // opens anyway is a failure, not a skip.
    void SetUp() override {
        device = open_device(0);
        if (expected_device == Expect::absent) {
            ASSERT_EQ(device, nullptr) << "a device opened where none should";
            GTEST_SKIP() << "no sound device: nothing more to test";
        }
        ASSERT_NE(device, nullptr) << "DirectSoundCreate8 found no device";
    }
    std::unique_ptr<Device> device;
};

TEST_F(DeviceTest, StaticBufferTakesTheWavesOwnFormat) {
    struct Case {
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
    };
    for (const Case c : {Case{1, 22050, 16}, Case{2, 44100, 16}, Case{1, 11025, 8}, Case{2, 22050, 8}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch " << c.rate << " Hz " << c.bits << " bit");
        const WaveFormat format = pcm(c.channels, c.rate, c.bits);
        // 4400 bytes is a whole number of blocks in each of the four formats: 2200, 1100, 4400 and
        // 2200 of them.
        Buffer* b = device->create_buffer(format, 4400);
        ASSERT_NE(b, nullptr);

        DSBCAPS caps{};
        // DirectSound reads dwSize to learn which structure it was handed, so it must be set
        // before GetCaps.
        caps.dwSize = sizeof caps;
        ASSERT_EQ(native(b)->GetCaps(&caps), DS_OK);
        EXPECT_EQ(caps.dwBufferBytes, 4400u);
        // Tested bit by bit because DirectSound may report further flags, such as where the buffer
        // lives; comparing the whole word would fail on those.
        for (DWORD flag : {DWORD{DSBCAPS_STATIC}, DWORD{DSBCAPS_CTRLFREQUENCY}, DWORD{DSBCAPS_CTRLPAN},
                           DWORD{DSBCAPS_CTRLVOLUME}, DWORD{DSBCAPS_GETCURRENTPOSITION2}})
            EXPECT_TRUE(caps.dwFlags & flag) << std::hex << "flag 0x" << flag;

        WAVEFORMATEX got{};
        DWORD written = 0;
        ASSERT_EQ(native(b)->GetFormat(&got, sizeof got, &written), DS_OK);
        EXPECT_EQ(got.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(got.nChannels, c.channels);
        EXPECT_EQ(got.nSamplesPerSec, c.rate);
        EXPECT_EQ(got.wBitsPerSample, c.bits);
        EXPECT_EQ(got.nBlockAlign, format.block_align);
        device->release(b);
    }
}

TEST_F(DeviceTest, BuffersThatCannotBeMadeAreNull) {
    EXPECT_EQ(device->create_buffer(pcm(1, 22050, 16), 0), nullptr);  // no data
    // The length passed below is valid, so the format alone is the reason for the refusal.
    WaveFormat nonsense = pcm(1, 22050, 16);
    nonsense.channels = 0;
    nonsense.block_align = 0;
    EXPECT_EQ(device->create_buffer(nonsense, 4410), nullptr);
}

TEST_F(DeviceTest, FillPlayLoopStopAndVolume) {
    // 2205 samples of 2 bytes make 4410 bytes, a tenth of a second at 22050 Hz.
    constexpr std::uint32_t size = 2205 * 2;
    Buffer* b = device->create_buffer(pcm(1, 22050, 16), size);
    ASSERT_NE(b, nullptr);

    void* p1 = nullptr;
    // The second part starts with junk values, so the checks below prove that lock writes null and
    // 0 itself when nothing wraps.
    void* p2 = reinterpret_cast<void*>(1);
    std::uint32_t n1 = 0, n2 = 99;
    ASSERT_TRUE(device->lock(b, 0, size, &p1, &n1, &p2, &n2));
    EXPECT_NE(p1, nullptr);
    EXPECT_EQ(n1, size);
    EXPECT_EQ(p2, nullptr);  // the whole buffer from 0 does not wrap
    EXPECT_EQ(n2, 0u);
    std::memset(p1, 0x11, n1);
    device->unlock(b, p1, n1, p2, n2);

    // Volumes are hundredths of a decibel of attenuation: -2000 is 20 dB down, the floor is -10000
    // and full volume is 0. Hence -25000 must read back as the floor and 300 as 0.
    device->set_volume(b, -2000);
    LONG volume = 0;
    ASSERT_EQ(native(b)->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -2000);
    device->set_volume(b, -25000);  // out of DirectSound's range: stops at silence
    ASSERT_EQ(native(b)->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, DSBVOLUME_MIN);
    device->set_volume(b, 300);
    ASSERT_EQ(native(b)->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, DSBVOLUME_MAX);

    DWORD status = 0;
    // Looping also keeps this short sound from running out before its status is read.
    device->play(b, play_looping);
    ASSERT_EQ(native(b)->GetStatus(&status), DS_OK);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    EXPECT_TRUE(status & DSBSTATUS_LOOPING);
    // Played again while it plays: it keeps going, still looping.
    device->play(b, play_looping);
    ASSERT_EQ(native(b)->GetStatus(&status), DS_OK);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    EXPECT_TRUE(status & DSBSTATUS_LOOPING);

    device->stop(b);
    ASSERT_EQ(native(b)->GetStatus(&status), DS_OK);
    EXPECT_FALSE(status & DSBSTATUS_PLAYING);

    // Only the looping bit is checked: a sound this short, played once, may already have ended
    // when the status is read.
    device->play(b, 0);
    ASSERT_EQ(native(b)->GetStatus(&status), DS_OK);
    EXPECT_FALSE(status & DSBSTATUS_LOOPING);
    device->stop(b);
    device->release(b);
}

TEST_F(DeviceTest, LockAcrossTheEndComesBackInTwoParts) {
    constexpr std::uint32_t size = 4000;
    Buffer* b = device->create_buffer(pcm(1, 22050, 16), size);
    ASSERT_NE(b, nullptr);
    void *p1 = nullptr, *p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    // The lock starts at byte 3000 of 4000: 1000 bytes reach the end, and the other 2000 continue
    // from the start of the buffer.
    ASSERT_TRUE(device->lock(b, size - 1000, 3000, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 1000u);
    EXPECT_NE(p2, nullptr);
    EXPECT_EQ(n2, 2000u);
    device->unlock(b, p1, n1, p2, n2);
    device->release(b);
}

// Only lock has a result to check. The other calls pass by returning without touching the null
// pointer.
TEST_F(DeviceTest, NullBuffersAreSkipped) {
    void *p1 = nullptr, *p2 = nullptr;
    std::uint32_t n1 = 0, n2 = 0;
    EXPECT_FALSE(device->lock(nullptr, 0, 16, &p1, &n1, &p2, &n2));
    device->unlock(nullptr, nullptr, 0, nullptr, 0);
    device->play(nullptr, play_looping);
    device->stop(nullptr);
    device->set_volume(nullptr, -1000);
    device->release(nullptr);
}

// ---- resources ---------------------------------------------------------------------------

// This executable holds CLICK and GONGMONO (made with sox) as the module holds its sounds.
TEST(Resources, FoundByNameInTheModulesOwnResources) {
    const std::vector<std::byte> file = read_file("CLICK.wav");
    ASSERT_FALSE(file.empty());
    struct Case {
        const char* what;
        std::uintptr_t handle;
    };
    const auto self = reinterpret_cast<std::uintptr_t>(GetModuleHandleA(nullptr));
    // A host with no handle to give (0), the right handle, and a value that is no module:
    // the last two must not send the lookup anywhere but this file.
    for (const Case c : {Case{"no handle", 0}, Case{"own handle", self}, Case{"stray value", 0x1234}}) {
        SCOPED_TRACE(c.what);
        const auto click = find_resource(c.handle, "CLICK");
        // The sizes must match before the bytes are compared, or memcmp could run past the shorter
        // of the two.
        ASSERT_EQ(click.size(), file.size());
        EXPECT_EQ(std::memcmp(click.data(), file.data(), file.size()), 0);
        EXPECT_TRUE(starts_riff_wave(find_resource(c.handle, "GONGMONO")));
        EXPECT_TRUE(find_resource(c.handle, "HI").empty());
    }
    EXPECT_TRUE(find_resource(0, nullptr).empty());
    EXPECT_TRUE(find_resource(0, "").empty());
}

// The built module: what the install datum would be on the simulator, its own handle.
TEST(Resources, TheModuleHoldsItsSounds) {
    HMODULE gau = LoadLibraryA(KT7M_SHIPPED_MODULE_PATH);
    ASSERT_NE(gau, nullptr) << "cannot load " << KT7M_SHIPPED_MODULE_PATH;
    const auto handle = reinterpret_cast<std::uintptr_t>(gau);
    // The macro supplies names that each end in a comma, so the closing nullptr keeps the list
    // well formed even when there are none. The loop stops on it.
    for (const char* name : std::initializer_list<const char*>{KT7M_EMBEDDED_SOUNDS nullptr}) {
        if (!name) break;
        SCOPED_TRACE(name);
        EXPECT_TRUE(starts_riff_wave(find_resource(handle, name)));
    }
    // Nothing of the test executable's leaks in: the lookup used the module's handle.
    EXPECT_TRUE(find_resource(handle, "NOT_A_SOUND").empty());
    EXPECT_NE(FindResourceA(gau, MAKEINTRESOURCEA(1), RT_VERSION), nullptr) << "no version record";
    // Freed after the last lookup, since the handle means nothing once the module is unloaded.
    FreeLibrary(gau);
}

// ---- the file fallback ---------------------------------------------------------------------

TEST(FileFallback, MapsAWholeFileFromTheCurrentFolderAndKeepsNoHandle) {
    const std::vector<std::byte> file = read_file("GONGMONO.wav");
    ASSERT_FALSE(file.empty());
    DWORD handles_before = 0, handles_after = 0;
    // Counted after read_file has closed its stream, so only map_file can change the number. A
    // mapped view outlives both the file handle and the mapping handle, which lets the count come
    // back equal.
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles_before));

    FileView view;
    ASSERT_TRUE(map_file("GONGMONO.wav", view));
    ASSERT_TRUE(GetProcessHandleCount(GetCurrentProcess(), &handles_after));
    EXPECT_EQ(handles_after, handles_before) << "the file or mapping handle stayed open";
    ASSERT_EQ(view.bytes.size(), file.size());
    EXPECT_EQ(std::memcmp(view.bytes.data(), file.data(), file.size()), 0);
    EXPECT_NE(view.mapping, nullptr);

    // The file stays readable by others while we hold the view.
    HANDLE other = CreateFileA("GONGMONO.wav", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE);
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);

    // Clearing both fields is what lets a second call find nothing left to unmap.
    unmap_file(view);
    EXPECT_TRUE(view.bytes.empty());
    EXPECT_EQ(view.mapping, nullptr);
    unmap_file(view);  // twice is harmless
}

TEST(FileFallback, MissingEmptyOrUnnamedFilesAreNotMapped) {
    {
        // The inner scope closes the stream, leaving a finished file of length zero. Windows
        // refuses to map such a file, so it has to come back as not mapped.
        std::ofstream empty("empty.wav", std::ios::binary | std::ios::trunc);
    }
    // The cast gives the null entry the same type as the others; a bare nullptr would stop the
    // list's type from being deduced.
    for (const char* name : {"NO_SUCH_SOUND.wav", "empty.wav", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(null)");
        FileView view;
        view.mapping = reinterpret_cast<void*>(1);  // cleared whatever happens
        EXPECT_FALSE(map_file(name, view));
        EXPECT_TRUE(view.bytes.empty());
        EXPECT_EQ(view.mapping, nullptr);
    }
    DeleteFileA("empty.wav");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own options out of argv, so anything left other than
    // the two device choices is a usage error. If the option is repeated, the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--device=present") expected_device = Expect::present;
        else if (arg == "--device=absent") expected_device = Expect::absent;
        else {
            std::fprintf(stderr, "usage: sound_platform_tests --device=present|absent [gtest options]\n");
            return 2;
        }
    }
    // The option is required: whether a missing device is a failure or the expected result cannot
    // be told from the machine. Exit code 2 keeps a usage error apart from the 1 that failed tests
    // return.
    if (expected_device == Expect::unknown) {
        std::fprintf(stderr, "usage: sound_platform_tests --device=present|absent [gtest options]\n");
        return 2;
    }
    return RUN_ALL_TESTS();
}
