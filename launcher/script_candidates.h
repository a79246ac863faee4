#pragma once
// Pure choices of the launcher, kept apart from main() so they can be tested without exec.
#include <cstddef>

namespace sorvanta::launcher {

// Every path the launcher handles lives in a buffer of this size; longer paths are cut.
constexpr std::size_t path_buffer_size = 1024;

using readable_test = bool (*)(const char* path, void* user);

// Writes into `script` the first readable bundled script beside `dir`, else `developer_path`
// unchecked (the interpreter reports a missing file itself).
void choose_script(const char* dir, const char* developer_path, readable_test is_readable, void* user,
                   char (&script)[path_buffer_size]);

}  // namespace sorvanta::launcher
