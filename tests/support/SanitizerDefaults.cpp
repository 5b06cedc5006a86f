// Sanitizer settings built into every test program, so a test run by hand behaves as under ctest.
// The leaks listed are process-wide caches of system libraries that live until exit.
extern "C" {
const char* __lsan_default_suppressions() {
    return "leak:libfbclient\n"
           "leak:libEngine12\n"
           "leak:libfbintl\n"
           "leak:libfontconfig\n"
           "leak:libglib\n"
           "leak:libdbus\n"
           "leak:_dl_map_object_deps\n";
}
// The Firebird engine unloads plugins at exit, and scanning thread-local storage then crashes.
const char* __lsan_default_options() { return "use_tls=0"; }
const char* __ubsan_default_options() { return "print_stacktrace=1"; }
}
