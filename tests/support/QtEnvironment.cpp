// A private runtime folder for test programs started without one.
#include "tests/support/QtEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace kvtest {

void PrepareQtEnvironment() {
    const char* existing = std::getenv("XDG_RUNTIME_DIR");
    if (existing && *existing) return;
    static std::string folder;
    folder = testing::TempDir() + "kv_xdg_runtime_XXXXXX";
    if (!mkdtemp(folder.data())) { // mode 0700, as Qt wants it
        std::perror(("cannot make a runtime folder " + folder).c_str());
        return;
    }
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // A death test's child makes a folder of its own and ends through exit(), which runs this.
    std::atexit([] { rmdir(folder.c_str()); });
}

} // namespace kvtest
