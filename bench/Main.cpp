// veltharn-bench: Google Benchmark's console report, then the table of figures and goals.
#include <benchmark/benchmark.h>

#include "bench/Figures.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::PrintFigureTable(stdout);
  benchmark::Shutdown();
  return 0;
}
