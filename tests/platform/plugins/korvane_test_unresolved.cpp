// A library for the Library tests that needs a function no library defines: binding every
// symbol at load must refuse it, rather than let it fail at its first call.
extern "C" int KorvaneTestNowhereDefined(int);
extern "C" __attribute__((visibility("default"))) int KorvaneTestCallsNowhere(int x) {
    return KorvaneTestNowhereDefined(x);
}
