/*
 * Tests the WAV writer byte for byte: it opens on an in-memory sink or a disk file, writes sound
 * and checks the 56-byte header of RIFF, fmt, fact and data chunks against a header built by hand.
 * The tests cover the placeholder header written at Open, the sizes filled in by Close or by the
 * destructor, the result codes for closed writers and bad arguments, and a non-PCM format whose
 * longer fmt chunk shifts the later chunks and whose odd-sized data gets a pad byte.
 */
#include "record/wave_file_writer.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/record/test_media.h"

namespace marlin {
namespace {

std::string TagAt(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Four bytes from offset `at` as text, for checking a chunk tag.
    return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

// The exact 56-byte header of a finished file with `dataSize` bytes of sound.
std::vector<std::uint8_t> ExpectedHeader(std::uint32_t dataSize, std::uint32_t fact) {
    // The fmt chunk describes PCM, 2 channels, 48000 frames per second, 192000 bytes per second,
    // 4-byte blocks and 16 bits per sample; the fact value and the data chunk are appended after
    // it.
    std::vector<std::uint8_t> h = {'R',  'I',  'F',  'F', 0,   0,   0,   0,   'W', 'A', 'V', 'E',
                                   'f',  'm',  't',  ' ', 16,  0,   0,   0,   1,   0,   2,   0,
                                   0x80, 0xBB, 0,    0,  // 48000
                                   0x00, 0xEE, 0x02, 0,  // 192000
                                   4,    0,    16,   0,   'f', 'a', 'c', 't', 4,   0,   0,   0};
    auto put = [&h](std::uint32_t v) {
        // Appends little-endian, lowest byte first.
        for (int s = 0; s < 32; s += 8)
            h.push_back(static_cast<std::uint8_t>(v >> s));
    };
    put(fact);
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    put(dataSize);
    // The RIFF size counts everything after its own 8 bytes: 56 - 8 = 48 bytes of header plus the
    // sound.
    const std::uint32_t riff = 48 + dataSize;
    for (int i = 0; i < 4; ++i)
        h[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    return h;
}

TEST(WaveFileWriter, EmptyCaptureGivesThe56ByteHeaderWithZeroSizes) {
    std::vector<std::uint8_t> bytes;
    CWaveFileWriter writer;
    ASSERT_EQ(writer.Open(std::make_unique<MemorySink>(&bytes), CaptureWaveFormat()), S_OK);
    // While open the "fact" value says the file is unfinished.
    ASSERT_EQ(bytes.size(), 56u);
    // Offset 44 holds the fact value.
    EXPECT_EQ(test::Le32At(bytes, 44), 0xFFFFFFFFu);
    EXPECT_EQ(writer.Close(), S_OK);
    // After Close the fact value and both sizes are 0, so an empty capture is exactly these 56
    // bytes.
    EXPECT_EQ(bytes, ExpectedHeader(0, 0));
}

TEST(WaveFileWriter, TenBlocksOnDiskGiveDataAndRiffSizes) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("wave_writer_" + std::to_string(::getpid()) + ".wav");
    // 24000 bytes is 6000 stereo 16-bit frames, 125 ms at 48000 Hz; the i*7 pattern makes a
    // shifted or dropped byte show in the comparison.
    std::vector<std::uint8_t> block(24000);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>(i * 7);
    {
        CWaveFileWriter writer;
        ASSERT_EQ(writer.Open(path.string(), CaptureWaveFormat()), S_OK);
        for (int i = 0; i < 10; ++i) {
            std::uint32_t written = 0;
            ASSERT_EQ(writer.Write(24000, block.data(), &written), S_OK);
            ASSERT_EQ(written, 24000u);
        }
    }  // the destructor finishes the file
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(path);
    ASSERT_EQ(file.size(), 56u + 240000u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 56),
              ExpectedHeader(240000, 0));
    EXPECT_EQ(test::Le32At(file, 52), 240000u);
    // 240000 sound bytes plus 48 gives the RIFF size.
    EXPECT_EQ(test::Le32At(file, 4), 240048u);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(std::equal(block.begin(), block.end(), file.begin() + 56 + i * 24000)) << i;
    }
}

TEST(WaveFileWriter, ResultCodesOfClosedWriterAndBadArguments) {
    CWaveFileWriter never;
    std::uint8_t byte = 0;
    std::uint32_t written = 0;
    // Writing to or closing a writer that was never opened gives CO_E_NOTINITIALIZED, as does a
    // second Close after a successful one.
    EXPECT_EQ(never.Write(1, &byte, &written), CO_E_NOTINITIALIZED);
    EXPECT_EQ(never.Close(), CO_E_NOTINITIALIZED);

    std::vector<std::uint8_t> bytes;
    CWaveFileWriter open;
    ASSERT_EQ(open.Open(std::make_unique<MemorySink>(&bytes), CaptureWaveFormat()), S_OK);
    EXPECT_EQ(open.Write(1, nullptr, &written), E_INVALIDARG);
    EXPECT_EQ(open.Write(1, &byte, nullptr), E_INVALIDARG);
    EXPECT_EQ(open.Close(), S_OK);
    EXPECT_EQ(open.Close(), CO_E_NOTINITIALIZED);
    EXPECT_EQ(open.Write(1, &byte, &written), CO_E_NOTINITIALIZED);
}

TEST(WaveFileWriter, UncreatableFileIsAFailureAndLeavesTheWriterClosed) {
    CWaveFileWriter writer;
    // A folder that does not exist makes Open return E_FAIL.
    EXPECT_EQ(writer.Open("/nonexistent-dir/x/sound.wav", CaptureWaveFormat()), E_FAIL);
    EXPECT_FALSE(writer.IsOpen());
    std::uint8_t byte = 0;
    std::uint32_t written = 0;
    EXPECT_EQ(writer.Write(1, &byte, &written), CO_E_NOTINITIALIZED);
}

TEST(WaveFileWriter, NonPcmFormatStoresTheExtendedRecordAndOddDataIsPadded) {
    WaveFormat adpcm;
    adpcm.formatTag = 2;
    adpcm.extra = {0xAA, 0xBB, 0xCC};  // 18 + 3 = 21 bytes, padded to 22
    std::vector<std::uint8_t> bytes;
    CWaveFileWriter writer;
    ASSERT_EQ(writer.Open(std::make_unique<MemorySink>(&bytes), adpcm), S_OK);
    const std::uint8_t sound[3] = {1, 2, 3};
    std::uint32_t written = 0;
    ASSERT_EQ(writer.Write(3, sound, &written), S_OK);
    ASSERT_EQ(writer.Close(), S_OK);
    // The stored fmt size is the unpadded 21, while the pad byte still moves the fact tag to 42
    // (20 + 22) and the data tag to 54.
    EXPECT_EQ(test::Le32At(bytes, 16), 21u);
    EXPECT_EQ(bytes[36], 3);  // cbSize
    EXPECT_EQ(TagAt(bytes, 42), "fact");
    EXPECT_EQ(TagAt(bytes, 54), "data");
    EXPECT_EQ(test::Le32At(bytes, 58), 3u);
    // Sound starts at 62 (54 + 8); 3 bytes plus 1 pad byte end the file at 66.
    ASSERT_EQ(bytes.size(), 62u + 4u);  // 3 sound bytes and one pad byte
    // The RIFF size is the whole file minus 8, pad byte included: 58.
    EXPECT_EQ(test::Le32At(bytes, 4), bytes.size() - 8);
}

}  // namespace
}  // namespace marlin
