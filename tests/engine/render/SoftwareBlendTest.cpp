// The software blends' row functions give, pixel for pixel, what their one-pixel blend gives:
// the eight-at-a-time paths (all clear skipped, all opaque copied, AVX2 where the processor has
// it, SSE2 otherwise) on rows of every length and start, over every alpha.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/sdl/SoftwareBlend.h"

using namespace engine::softblend;

namespace {

// Source pixels in runs: clear, opaque, and mixed alphas, so every path of the rows is taken.
std::vector<Uint32> sourceRow(int n, Uint32 seed) {
    std::vector<Uint32> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int run = (i / 8) % 4;
        const Uint32 alpha = run == 0 ? 0 : run == 1 ? 255 : (seed >> 24);
        row[size_t(i)] = alpha << 24 | (seed & 0xffffff);
    }
    return row;
}

std::vector<Uint32> targetRow(int n, Uint32 seed) {
    std::vector<Uint32> row(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        seed = seed * 22695477u + 1u;
        row[size_t(i)] = (i % 3 == 0) ? (seed | 0xff000000u) : seed;
    }
    return row;
}

TEST(SoftwareBlend, RowsGiveWhatTheirPixelBlendGives) {
    using Row = void (*)(const Uint32*, Uint32*, int);
    struct Case { const char* name; Row row; Uint32 (*pixel)(Uint32, Uint32); };
    const Case cases[] = {
        {"blendPixelRow", blendPixelRow, blendPixel},
        {"blendPixelRowPortable", blendPixelRowPortable, blendPixel},
        {"blendTrianglePixelRow", blendTrianglePixelRow, blendTrianglePixel},
    };
    for (const Case& c : cases) {
        for (int n = 0; n <= 70; ++n) {
            for (int start = 0; start < 3; ++start) {
                const std::vector<Uint32> s = sourceRow(n + start, Uint32(n * 31 + start));
                std::vector<Uint32> d = targetRow(n + start, Uint32(n * 17 + start));
                std::vector<Uint32> expected = d;
                for (int i = 0; i < n; ++i)
                    expected[size_t(start + i)] = c.pixel(s[size_t(start + i)], d[size_t(start + i)]);
                c.row(s.data() + start, d.data() + start, n);
                for (int i = 0; i < n + start; ++i)
                    ASSERT_EQ(d[size_t(i)], expected[size_t(i)])
                        << c.name << ", " << n << " pixels from " << start << ", pixel " << i;
            }
        }
    }
}

// Every alpha over every other alpha and a spread of colours, through the row that runs here.
TEST(SoftwareBlend, EveryAlphaOverEveryAlpha) {
    std::vector<Uint32> s(256), d(256), expected(256);
    for (Uint32 under = 0; under < 256; ++under) {
        for (Uint32 a = 0; a < 256; ++a) {
            s[a] = a << 24 | ((a * 37) & 0xff) << 16 | ((a * 91) & 0xff) << 8 | (255 - a);
            d[a] = under << 24 | ((under * 13) & 0xff) << 16 | (a & 0xff) << 8 | ((a + under) & 0xff);
            expected[a] = blendPixel(s[a], d[a]);
        }
        std::vector<Uint32> triangle = d, triangleExpected(256);
        for (size_t i = 0; i < 256; ++i) triangleExpected[i] = blendTrianglePixel(s[i], d[i]);
        blendPixelRow(s.data(), d.data(), 256);
        ASSERT_EQ(d, expected) << "under alpha " << under << (blendPixelRowHasAvx2() ? " (AVX2)" : "");
        blendTrianglePixelRow(s.data(), triangle.data(), 256);
        ASSERT_EQ(triangle, triangleExpected) << "triangle blend under alpha " << under;
    }
}

} // namespace
