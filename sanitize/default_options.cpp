// Sanitizer settings built into every sanitized program of the project: the first report of
// any kind ends the program with a failure, and leaks are checked at exit against the
// suppressions of third-party libraries. ASAN_OPTIONS, LSAN_OPTIONS and UBSAN_OPTIONS in the
// environment still take precedence.
//
// Dynamic thread-local blocks are not tracked (intercept_tls_get_addr=0): the game keeps
// nothing in them, and the leak checker at exit now and then read a stale entry of that
// tracking as a range to scan and crashed.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1:"
           "intercept_tls_get_addr=0";
}

extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return "suppressions=" ZORVANTS_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" __attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}

// Libraries stay mapped until the process ends, as if never unloaded. Memory that an unloaded
// library (a GL driver, an X extension SDL opens itself) still pointed to would otherwise be
// reported as leaked from an unknown module, which no suppression can name.
extern "C" __attribute__((visibility("default"), used)) int dlclose(void *)
{
    return 0;
}
