#pragma once
// Checks, run when an offscreen renderer is made, that the software blends (SoftwareBlend.h)
// give exactly what this machine's SDL gives; each shortcut that relies on one is used only
// when its check passes, so the pixels never depend on the shortcuts.

namespace engine {
namespace softblend {

// Whether blendPixel and blendPixelRow give what SDL's own blit gives, for every alpha.
bool blendMatchesSdl();
// Whether a turned quad drawn unblended into a scratch layer and laid on with
// blendTrianglePixel gives what SDL draws for it, on a small picture with every alpha.
bool scratchMatchesSdl();

} // namespace softblend
} // namespace engine
