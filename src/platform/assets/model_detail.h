// The lower level of detail of a model part, for machines and props seen from
// far away: vertices that fall in the same cell of a grid (and face the same
// way) merge into one, and the triangles that collapse are dropped. Hard
// edges stay hard because vertices facing different ways never merge; small
// details (bolts, treads, lamps) melt into the surfaces they sit on.
#pragma once

#include "platform/assets/model_file.h"

namespace rk {

// The part with its vertices clustered on a grid of `cell` units of the
// node's own frame. cell <= 0 (or a part without triangles) returns a copy.
ModelPart lowDetailPart(const ModelPart& part, float cell);

// The cell a node's parts are made with at a lower level (1, 2, ...): a
// fixed fraction of its bounding radius per level, so a unit-sized tyre and
// a truck body lose alike.
float lowDetailCell(const ModelNode& node, int level = 1);

}  // namespace rk
