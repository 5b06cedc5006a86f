// Fuzz targets check properties, not only that nothing crashes. A property that fails ends the
// run like a crash, so that libFuzzer keeps the input that shows it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(property) \
    ((property) ? void(0) : fuzzcheck::fail(#property, __FILE__, __LINE__))

namespace fuzzcheck {

[[noreturn]] inline void fail(const char* property, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, property);
    std::abort();
}

}  // namespace fuzzcheck
