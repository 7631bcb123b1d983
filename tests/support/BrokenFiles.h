#pragma once
// Broken copies of the files the game reads, laid over the demo pack: a directory
// whose files are found before the pack's own (a search path tried before the root).
#include <cstdint>
#include <string>

namespace mbtest {

class BrokenOverlay {
public:
    explicit BrokenOverlay(const std::string& dir);   // made by the caller, removed by the caller
    // Writes `bytes` as the asset `path` of the overlay.
    void put(const std::string& path, const std::string& bytes) const;
    // Puts a directory where the asset `path` is expected.
    void putDirectory(const std::string& path) const;
    const std::string& dir() const { return m_dir; }

private:
    std::string m_dir;
};

// The first bytes of a PNG file whose header declares `width` x `height` (valid
// signature and header chunk, no picture data).
std::string pngHeaderOnly(uint32_t width, uint32_t height);

} // namespace mbtest
