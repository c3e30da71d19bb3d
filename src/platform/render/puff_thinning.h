// Far dust costs as much to draw as near dust: on the software rasteriser a
// puff a few dozen pixels wide still shades and blends every 4x4 block it
// touches, and a cloud is dozens of puffs over each other. Where puffs are
// small on screen and well away from the camera (the machine the player
// drives is nearer), every second puff of each system (by its number in the
// system: the choice holds while the particle lives, and the two of a pair
// were emitted one after the other, so they overlap) fades out and the other
// takes on the coverage of both, so the cloud keeps its opacity with half
// the puffs.
// The change is gradual over a range of sizes and distances, so nothing
// pops as the camera moves.
#pragma once

#include <cstdint>

namespace rk::gl {

// Puffs at least `kPuffWholePx` pixels across or nearer than `kPuffNearM`
// metres are drawn as they are; at most `kPuffThinnedPx` across and beyond
// `kPuffFarM`, every second one is gone.
inline constexpr float kPuffWholePx = 80.0f;
inline constexpr float kPuffThinnedPx = 40.0f;
inline constexpr float kPuffNearM = 16.0f;
inline constexpr float kPuffFarM = 24.0f;

// The alpha to draw a puff of alpha `alpha`, `sizePx` pixels across at
// `distance` metres from the camera, with the given serial number; 0 means
// it is not drawn.
float thinnedPuffAlpha(float alpha, float sizePx, float distance, uint32_t serial);

}  // namespace rk::gl
