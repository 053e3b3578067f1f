// Sanitizer settings built into every sanitized program of the project: the first report of
// any kind ends the program with a failure, and leaks are checked at exit against the
// suppressions of third-party libraries. ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS in the
// environment still take precedence.
#define DEFAULT_OPTIONS extern "C" __attribute__((visibility("default"), used)) const char *

DEFAULT_OPTIONS __asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1";
}

DEFAULT_OPTIONS __lsan_default_options()
{
    return "suppressions=" ZORVANTS_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

DEFAULT_OPTIONS __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

// Libraries stay mapped until the process ends. A leak found at exit in a library that was
// unloaded before (a GL driver, the X extensions SDL opens itself) could otherwise not be named
// in its report, nor be suppressed by the library's name.
extern "C" __attribute__((visibility("default"), used)) int dlclose(void *)
{
    return 0;
}
