// libFuzzer entry over raw text: libFuzzer's own byte mutations (with the keyword dictionary) find
// what the lexer and the parser make of anything.
#include "fuzz/vbscript/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::RunScript(data, size);
    return 0;
}
