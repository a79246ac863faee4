// Test stand-in for node: writes its pid and argument vector (slot 0 included) to the file named
// by RECORD_ARGV_FILE, one entry a line, and exits with status 0.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* file = std::getenv("RECORD_ARGV_FILE");
  if (file == nullptr) return 2;
  std::FILE* out = std::fopen(file, "w");
  if (out == nullptr) return 3;
  std::fprintf(out, "pid=%d\n", static_cast<int>(getpid()));
  for (int i = 0; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  return 0;
}
