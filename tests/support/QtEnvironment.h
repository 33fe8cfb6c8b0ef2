// What a GUI test program sets up for Qt before it makes its application object, so that it runs
// the same whether or not the caller's environment (a test preset, a desktop session) provides it.
#pragma once

namespace kvtest {

// Without XDG_RUNTIME_DIR, Qt falls back to a folder of its own and says so on stderr, where a
// death test would read it as the child's output. A private folder is made (mode 0700, removed
// when the process ends) and named in XDG_RUNTIME_DIR. A value already set is kept.
void PrepareQtEnvironment();

} // namespace kvtest
