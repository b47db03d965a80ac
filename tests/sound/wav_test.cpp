// The WAV reader: the usual image, the chunk walk's rules, and malformed images, each
// parsed from a heap copy of exactly its own size so that AddressSanitizer catches any
// read past its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>

#include "sound/player.h"
#include "wav_builder.h"

namespace kt7m::sound {
namespace {

using testing::Bytes;
using testing::format_body;
using testing::square16;
using testing::Wav;

struct Parsed {
    bool ok = false;
    WaveFormat format;
    std::ptrdiff_t data_offset = -1;
    std::uint32_t size = 0;
};

Parsed parse(const Bytes& image) {
    // An exact-size copy: no slack for a stray read to land in.
    std::unique_ptr<std::byte[]> copy(new std::byte[image.size() ? image.size() : 1]);
    if (!image.empty()) std::memcpy(copy.get(), image.data(), image.size());
    Parsed p;
    const std::byte* data = reinterpret_cast<const std::byte*>(1);
    p.size = 12345;
    p.ok = wav_parse({copy.get(), image.size()}, p.format, data, p.size);
    if (data) p.data_offset = data - copy.get();
    return p;
}

TEST(WavParse, UsualImageGivesFormatAndData) {
    const Bytes samples = square16(50);
    const Parsed p = parse(Wav{}.fmt(2, 44100, 16).data(samples).image());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format.format_tag, 1);
    EXPECT_EQ(p.format.channels, 2);
    EXPECT_EQ(p.format.samples_per_second, 44100u);
    EXPECT_EQ(p.format.average_bytes_per_second, 44100u * 4);
    EXPECT_EQ(p.format.block_align, 4);
    EXPECT_EQ(p.format.bits_per_sample, 16);
    EXPECT_EQ(p.format.extra_size, 0);
    EXPECT_EQ(p.data_offset, 12 + 8 + 16 + 8);
    EXPECT_EQ(p.size, samples.size());
}

TEST(WavParse, DataBeforeFormatParsesTheSame) {
    const Bytes samples = square16(30);
    const Parsed usual = parse(Wav{}.fmt().data(samples).image());
    const Parsed swapped = parse(Wav{}.data(samples).fmt().image());
    ASSERT_TRUE(usual.ok);
    ASSERT_TRUE(swapped.ok);
    EXPECT_EQ(swapped.size, usual.size);
    EXPECT_EQ(swapped.format.samples_per_second, usual.format.samples_per_second);
    EXPECT_EQ(swapped.data_offset, 12 + 8);
}

TEST(WavParse, OddChunkIsFollowedByItsPadByte) {
    // A 3-byte "LIST" chunk and its pad before the format: the walk must land on "fmt ".
    const Parsed p = parse(Wav{}.chunk("LIST", Bytes(3, std::byte{'x'})).fmt().data(square16(4)).image());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.data_offset, 12 + 8 + 4 + 8 + 16 + 8);
}

TEST(WavParse, UnknownChunksAreSkippedAndTheFirstFormatCounts) {
    const Parsed p = parse(
        Wav{}.chunk("fact", Bytes(4)).fmt(1, 11025, 8).chunk("fmt ", format_body(1, 2, 44100, 16)).data(Bytes(8)).image());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format.samples_per_second, 11025u);
    EXPECT_EQ(p.format.bits_per_sample, 8);
}

TEST(WavParse, AnEmptyDataChunkDoesNotCountAndALaterOneDoes) {
    const Parsed p = parse(Wav{}.fmt().data({}).data(square16(2)).image());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.size, 4u);
}

TEST(WavParse, FullFormatRecordKeepsItsExtensionSize) {
    Bytes body = format_body(1, 1, 22050, 16, 18);
    body[16] = std::byte{0};
    const Parsed p = parse(Wav{}.chunk("fmt ", body).data(square16(2)).image());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format.extra_size, 0);
    EXPECT_EQ(p.format.bits_per_sample, 16);
}

TEST(WavParse, ShortFormatIsZeroExtended) {
    // A 14-byte record of a non-PCM format passes: the fields past it read as zero.
    const Parsed p = parse(Wav{}.chunk("fmt ", format_body(3, 1, 22050, 32, 14)).data(Bytes(8)).image());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.format.format_tag, 3);
    EXPECT_EQ(p.format.bits_per_sample, 0);
    EXPECT_EQ(p.format.extra_size, 0);
}

TEST(WavParse, DataReadStaysInsideTheImageWhenRiffLengthIsShortButDataFits) {
    // The walk ends at the RIFF length, so a data chunk whose header lies past it is not seen.
    const Bytes image = Wav{}.fmt().data(square16(4)).image(4 + 8 + 16);
    EXPECT_FALSE(parse(image).ok);
}

struct Malformed {
    const char* name;
    Bytes image;
};

std::vector<Malformed> malformed_images() {
    const Bytes good = Wav{}.fmt().data(square16(8)).image();
    Bytes eleven(good.begin(), good.begin() + 11);
    Bytes wrong_magic = good;
    wrong_magic[0] = std::byte{'R'};
    wrong_magic[1] = std::byte{'I'};
    wrong_magic[2] = std::byte{'F'};
    wrong_magic[3] = std::byte{'X'};
    Bytes not_wave = good;
    not_wave[8] = std::byte{'A'};
    // Cut inside the data: the RIFF length and the data length both claim more.
    Bytes truncated(good.begin(), good.end() - 5);
    Bytes long_riff = Wav{}.fmt().data(square16(8)).image(0xFFFFFFF0);
    Bytes truncated_long_riff(long_riff.begin(), long_riff.end() - 1);
    // Cut inside the "fmt " body.
    Bytes cut_in_format(good.begin(), good.begin() + 12 + 8 + 6);
    // Cut inside a chunk header.
    Bytes cut_in_header(good.begin(), good.begin() + 12 + 5);
    return {
        {"empty", {}},
        {"eleven bytes", eleven},
        {"wrong magic", wrong_magic},
        {"not WAVE", not_wave},
        {"RIFF length larger than a truncated file", truncated_long_riff},
        {"truncated in the data", truncated},
        {"truncated in the format", cut_in_format},
        {"truncated in a chunk header", cut_in_header},
        {"fmt of 13 bytes", Wav{}.chunk("fmt ", format_body(1, 1, 22050, 16, 13)).data(square16(4)).image()},
        {"PCM fmt of 14 bytes", Wav{}.chunk("fmt ", format_body(1, 1, 22050, 16, 14)).data(square16(4)).image()},
        {"PCM fmt of 15 bytes", Wav{}.chunk("fmt ", format_body(1, 1, 22050, 16, 15)).data(square16(4)).image()},
        {"fmt claiming past the end", Wav{}.chunk("fmt ", format_body(1, 1, 22050, 16), 0x7FFFFFFF).image()},
        {"data length past the end", Wav{}.fmt().chunk("data", square16(8), 17).image()},
        {"data length near 4 GiB", Wav{}.fmt().chunk("data", square16(8), 0xFFFFFFFF).image(0xFFFFFFFF)},
        {"data before fmt, past the end", Wav{}.chunk("data", square16(8), 1000).fmt().image()},
        // Found by the fuzzer: the data found first must not survive the format's failure.
        {"data, then fmt claiming past the end",
         Wav{}.data(square16(1)).chunk("fmt ", format_body(1, 1, 22050, 16), 0x2D000010).image()},
        {"data, then fmt of 13 bytes", Wav{}.data(square16(1)).chunk("fmt ", format_body(1, 1, 22050, 16, 13)).image()},
        {"odd-length chunk at the end", Wav{}.fmt().chunk("LIST", Bytes(3), -1, false).image()},
        {"chunk length wrapping the walk", Wav{}.chunk("junk", {}, 0xFFFFFFFE).fmt().data(square16(2)).image()},
        {"no data chunk", Wav{}.fmt().chunk("LIST", Bytes(6)).image()},
        {"no fmt chunk", Wav{}.data(square16(8)).image()},
        {"only the header", Wav{}.image()},
    };
}

TEST(WavParse, MalformedImagesFailWithOutputsCleared) {
    for (const Malformed& m : malformed_images()) {
        SCOPED_TRACE(m.name);
        const Parsed p = parse(m.image);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.data_offset, -1);
        EXPECT_EQ(p.size, 0u);
        EXPECT_EQ(p.format.format_tag, 0);
        EXPECT_EQ(p.format.samples_per_second, 0u);
    }
}

TEST(WavParse, RiffLengthPastTheEndIsBoundedByTheImage) {
    // A writer that never went back to fix the RIFF length: every chunk still lies inside
    // the image, so the sound is kept.
    const Parsed p = parse(Wav{}.fmt().data(square16(8)).image(0xFFFFFFF0));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.size, 16u);
}

TEST(WavParse, OddLengthDataAtTheEndWithoutPadIsTaken) {
    Bytes odd = square16(3);
    odd.push_back(std::byte{1});
    odd.push_back(std::byte{2});
    odd.pop_back();  // 7 bytes
    const Parsed p = parse(Wav{}.fmt().chunk("data", odd, -1, false).image());
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.size, 7u);
}

class WavFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kt7m-wav-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    static void write(const char* name, const Bytes& b) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                    static_cast<std::streamsize>(b.size()));
    }
    std::filesystem::path dir_, old_;
};

TEST_F(WavFile, FileByBareNameIsMappedAndParsed) {
    const Bytes samples = square16(40);
    write("TONE", Wav{}.fmt().data(samples).image());
    WaveFormat f;
    const std::byte* data = nullptr;
    std::uint32_t size = 0;
    FileView view;
    ASSERT_TRUE(wav_from_file("TONE", f, data, size, view));
    EXPECT_EQ(size, samples.size());
    EXPECT_EQ(std::memcmp(data, samples.data(), size), 0);
    EXPECT_NE(view.mapping, nullptr);
    unmap_file(view);
    EXPECT_EQ(view.mapping, nullptr);
}

TEST_F(WavFile, TruncatedOrMissingOrEmptyFileFailsAndLeavesNothingMapped) {
    const Bytes good = Wav{}.fmt().data(square16(4000)).image();
    write("CUT", Bytes(good.begin(), good.begin() + 1000));
    write("EMPTY", {});
    std::filesystem::create_directory("ADIR");
    for (const char* name : {"CUT", "EMPTY", "ADIR", "MISSING", ""}) {
        SCOPED_TRACE(name);
        WaveFormat f;
        const std::byte* data = nullptr;
        std::uint32_t size = 0;
        FileView view;
        EXPECT_FALSE(wav_from_file(name, f, data, size, view));
        EXPECT_EQ(view.mapping, nullptr);
        EXPECT_EQ(data, nullptr);
    }
}

// A FIFO named like a sound is no sound, and must not hold the start-up until a writer comes.
TEST_F(WavFile, AFifoOfTheNameIsRefusedWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo("CLICK", 0600), 0);
    auto attempt = std::async(std::launch::async, [] {
        WaveFormat f;
        const std::byte* data = nullptr;
        std::uint32_t size = 0;
        FileView view;
        return wav_from_file("CLICK", f, data, size, view);
    });
    if (attempt.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        // Let the blocked open go, so the test ends with its failure rather than hangs.
        const int writer = ::open("CLICK", O_WRONLY | O_NONBLOCK);
        attempt.wait();
        if (writer >= 0) ::close(writer);
        FAIL() << "opening the FIFO waited for a writer";
    }
    EXPECT_FALSE(attempt.get());
}

}  // namespace
}  // namespace kt7m::sound
