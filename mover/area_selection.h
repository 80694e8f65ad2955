// The area list: the AreaTable read from SFFAREA.DAT, and the PickList in
// which the user picks the source area or a target area.
#pragma once

#include <cstdint>
#include <string>

#include "mover/mover_state.h"

namespace mover {

// Rebuilds the AreaTable when ReloadAreaTable is set, lets the user pick an
// area, and leaves the choice in ChosenArea; in the source role also sets
// SourcePath and puts the SourceMarker in the chosen area's place. Stops the
// program when SFFAREA.DAT cannot be opened or the list cannot be built.
void ChooseArea(MoverState& state);

// The list's item text: the area's name, whole.
std::string AreaItemText(const MoverState& state, std::uint32_t item);

}  // namespace mover
