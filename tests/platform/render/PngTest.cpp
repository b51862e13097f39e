/*
 * Checks that PNG encoding and decoding agree and that bad input is refused with a message. A
 * generated image goes through a file and must come back with the same size and bytes, while
 * damaged copies of an encoded buffer go straight to the decoder. An image whose size and pixels
 * disagree must leave no file behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Png.hpp"
#include "ScratchFolder.hpp"

namespace engine {
namespace {

// Gives the four channels different formulas, so swapped channels, rows or columns change the
// bytes. The casts wrap: at y = 20, 20 * 13 = 260 is stored as 4.
RgbaImage Pattern(int w, int h) {
    RgbaImage img;
    img.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Set(x, y,
                    {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13),
                     static_cast<uint8_t>((x ^ y) * 3), static_cast<uint8_t>(255 - x)});
    return img;
}

TEST(Png, EncodeDecodeRoundTripThroughAFile) {
    RgbaImage img = Pattern(37, 21);
    const test_support::ScratchFolder scratch("arena-png");
    const std::filesystem::path file = scratch / "roundtrip.png";
    std::string error;
    ASSERT_TRUE(WritePng(file, img, &error)) << error;
    RgbaImage back;
    ASSERT_TRUE(ReadPng(file, back, &error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 21);
    EXPECT_EQ(back.pixels, img.pixels);
}

TEST(Png, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = EncodePng(Pattern(8, 8));
    struct Damage {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"signature", [&] {
                         auto b = good;
                         b[1] = 'Q';
                         return b;
                     }()});
    cases.push_back(
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
    cases.push_back({"checksum", [&] {
                         auto b = good;
                         // Byte 20 is the top byte of the IHDR height, which the chunk's CRC
                         // covers, so the stored CRC no longer matches.
                         b[20] ^= 0xff;
                         return b;
                     }()});
    cases.push_back({"huge length", [&] {
                         auto b = good;
                         // Bytes 8 to 11 hold the first chunk's big-endian length, so 13 becomes
                         // 0x7f00000d, far past the end of the buffer.
                         b[8] = 0x7f;
                         return b;
                     }()});
    for (const Damage& d : cases) {
        RgbaImage out;
        std::string error;
        EXPECT_FALSE(DecodePng(d.bytes, out, &error)) << d.name;
        EXPECT_FALSE(error.empty()) << d.name;
    }
}

TEST(Png, InconsistentImagesAreNotWritten) {
    RgbaImage bad;
    bad.width = 4;
    bad.height = 4;  // no pixels
    std::string error;
    const test_support::ScratchFolder scratch("arena-png");
    EXPECT_FALSE(WritePng(scratch / "bad.png", bad, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(scratch / "bad.png"));
}

}  // namespace
}  // namespace engine
