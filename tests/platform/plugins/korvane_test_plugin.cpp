// A library for the Library tests, loaded from beside the test program.
extern "C" __attribute__((visibility("default"))) int KorvaneTestPluginTwice(int x) { return 2 * x; }
