#pragma once
// The longest copy of each command at every position of a block.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/codec/scratch.h"

namespace codec {

// Finds every position's longest copies of the four copy commands into w.runs, whose fill runs
// are found already.
void FindCopies(std::span<const uint8_t> data, Scratch& w);

} // namespace codec
