// The libFuzzer program of one reader: MB_FUZZ_ENTRY names its entry point.
#include "FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::MB_FUZZ_ENTRY(data, size); }
