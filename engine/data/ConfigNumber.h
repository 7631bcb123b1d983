#pragma once
#include <string>

#include "engine/data/Value.h"

namespace engine {

// The number under `key` of the dictionary `dict`, read from a configuration, sheet or
// particle file named `file`. A missing key or a value that is no number gives `def`
// quietly; a number that is not finite ("nan", "inf") or beyond kMaxConfigNumber (1e40)
// is refused with a log line naming the file and the key, and gives `def` too.
double configNumber(const Value& dict, const std::string& key, double def, const std::string& file);

} // namespace engine
