// Times the number text of typical and slow values: whole counts (the
// summary), fractions, and the smallest subnormals, whose exact expansion
// is longest.
#include <benchmark/benchmark.h>

#include <limits>

#include "numbers/number_text.h"

namespace {

void number_text_of(benchmark::State& state, float value) {
    for (auto _ : state) benchmark::DoNotOptimize(numbers::number_text(value));
}

BENCHMARK_CAPTURE(number_text_of, count_1234, 1234.0f);
BENCHMARK_CAPTURE(number_text_of, count_16777216, 16777216.0f);
BENCHMARK_CAPTURE(number_text_of, fraction_0_1, 0.1f);
BENCHMARK_CAPTURE(number_text_of, largest, std::numeric_limits<float>::max());
BENCHMARK_CAPTURE(number_text_of, smallest_subnormal, std::numeric_limits<float>::denorm_min());

}  // namespace

BENCHMARK_MAIN();
