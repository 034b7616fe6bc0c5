// The sanitizer settings of the test runs, built into every test program so that a run needs
// nothing from the environment. Without sanitizers nothing asks for them.
extern "C" {
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=0";
}
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "suppressions=" NUMBRA_LSAN_SUPPRESSIONS;
}
}
