// A library that exports none of the extension interface's entry points.
extern "C" __attribute__((visibility("default"))) int NotAnExtension(void) { return 1; }
