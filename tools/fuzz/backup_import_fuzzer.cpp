// libFuzzer entry point for reading backup files; see README.md.
#include "core/services/backup/backup_fuzz_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string fault =
        checkBackupDecode(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!fault.empty()) {
        std::fprintf(stderr, "backup import fault: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
