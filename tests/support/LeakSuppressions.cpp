// Leak checker suppressions, read by LeakSanitizer at start in the sanitizer
// build (the test suite, and the program built for it). Fontconfig keeps the
// fonts cairo looked up in caches it frees only at FcFini, which a program
// that draws a page and exits has no reason to call. The C library's
// setlocale loses the composite name it builds when the locale's categories
// differ (a decimal-comma LC_NUMERIC beside a UTF-8 LC_CTYPE).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:__argz_add_sep\n"; }
// Quietly: the program's standard error is part of what the tests compare.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
