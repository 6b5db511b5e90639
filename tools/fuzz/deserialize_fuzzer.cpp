// libFuzzer entry point for reading page content; see README.md.
#include "features/knowledge_base/domain/document/deserialize_fuzz_check.h"

#include <cstdio>
#include <cstdlib>

// Hands each libFuzzer input to checkDeserialize without copying the bytes and aborts on a
// non-empty fault text, so the fuzzer records that input as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string fault =
        checkDeserialize(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!fault.empty()) {
        std::fprintf(stderr, "deserialize fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
