#pragma once
// Alpha blending of 32-bit pixels done here the way SDL's software renderer does it, value for
// value: the rectangle shortcuts lay pictures straight onto the offscreen surface with these.
// Whether this machine's SDL rounds the same is checked when a renderer is made
// (SoftwareBlendChecks.h); where it does not, the shortcuts that need these stay off.
#include <SDL_stdinc.h>

namespace engine {
namespace softblend {

// One ABGR8888 pixel alpha-blended onto an ARGB8888 one, as SDL's blitter does for these formats.
inline Uint32 blendPixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) return d;
    const int sr = int(s & 0xff), sg = int((s >> 8) & 0xff), sb = int((s >> 16) & 0xff);
    if (a == 255) return 0xff000000u | Uint32(sr) << 16 | Uint32(sg) << 8 | Uint32(sb);
    const int dr = int((d >> 16) & 0xff), dg = int((d >> 8) & 0xff), db = int(d & 0xff);
    const Uint32 da = d >> 24;
    const int ia = int(a);
    const Uint32 r = Uint32(dr + (((sr - dr) * ia) >> 8)) & 0xff;
    const Uint32 g = Uint32(dg + (((sg - dg) * ia) >> 8)) & 0xff;
    const Uint32 b = Uint32(db + (((sb - db) * ia) >> 8)) & 0xff;
    const Uint32 outA = (a + ((da * (255 - a)) >> 8)) & 0xff;
    return outA << 24 | r << 16 | g << 8 | b;
}

// One ABGR8888 pixel of a triangle's scratch picture alpha-blended onto an ARGB8888 one, as SDL's
// software renderer lays it: colour weighted by alpha first, both steps rounding down.
inline Uint32 blendTrianglePixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24, keep = 255 - a;
    if (a == 0) return d;
    const Uint32 r = (s & 0xff) * a / 255 + keep * ((d >> 16) & 0xff) / 255;
    const Uint32 g = ((s >> 8) & 0xff) * a / 255 + keep * ((d >> 8) & 0xff) / 255;
    const Uint32 b = ((s >> 16) & 0xff) * a / 255 + keep * (d & 0xff) / 255;
    const Uint32 outA = a + keep * (d >> 24) / 255;
    return outA << 24 | r << 16 | g << 8 | b;
}

// A row of blendPixel: n ABGR8888 pixels `s` onto ARGB8888 pixels `d`, eight at a time (AVX2
// where the processor has it, else SSE2 where built, else one by one).
void blendPixelRow(const Uint32* s, Uint32* d, int n);
// The same without AVX2 (what a processor without it runs), and whether blendPixelRow uses AVX2 here.
void blendPixelRowPortable(const Uint32* s, Uint32* d, int n);
bool blendPixelRowHasAvx2();
// A row of blendTrianglePixel.
void blendTrianglePixelRow(const Uint32* s, Uint32* d, int n);

} // namespace softblend
} // namespace engine
