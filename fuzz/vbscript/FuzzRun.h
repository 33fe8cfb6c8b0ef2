// What both fuzz targets run on an input: the text as a script in a fresh engine (see FuzzRun.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

void RunScript(const uint8_t* data, size_t size);

} // namespace fuzz
