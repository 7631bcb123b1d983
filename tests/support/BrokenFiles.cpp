/*
 * Lays damaged or misplaced files over the game's assets by registering a directory as a search
 * path and writing into it, and builds a PNG that stops right after its header chunk.
 */
#include "support/BrokenFiles.h"

#include <filesystem>
#include <fstream>

#include "engine/data/FileUtils.h"

namespace mbtest {

BrokenOverlay::BrokenOverlay(const std::string& dir) : m_dir(dir) {
    engine::FileUtils::instance().addSearchPath(dir);
}

void BrokenOverlay::put(const std::string& path, const std::string& bytes) const {
    std::filesystem::path p(m_dir + "/" + path);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

void BrokenOverlay::putDirectory(const std::string& path) const {
    std::filesystem::create_directories(m_dir + "/" + path + "/inside");
}

namespace {

uint32_t crc32(const std::string& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

void be32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

} // namespace

std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string chunk = "IHDR";
    be32(chunk, width);
    be32(chunk, height);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);   // 8 bits, RGBA, no interlace
    be32(out, 13);
    out += chunk;
    // The checksum covers the chunk's type and its 13 data bytes (4 + 4 + 5), but not the length
    // before them.
    be32(out, crc32(chunk));
    return out;
}

} // namespace mbtest
