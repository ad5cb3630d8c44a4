// The figures the benchmarks are judged by, each with its goal, printed as one table at the end
// of a run (bench/Main.cpp); and the alternating measure behind every ratio to a reference.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// No goal: the figure is shown for information.
constexpr double kNoGoal = -1;

// Records a figure of the running benchmark (also shown as its counter `name`): `value` in
// `unit`, met when it is at most `atMost`. The table keeps the last value recorded in the run
// the console reports.
void ReportFigure(benchmark::State& state, const std::string& name, double value, double atMost,
                  const std::string& unit);

// Seconds `f` takes.
template <typename F>
double Seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times `kernel` and `reference` once each in every iteration, in alternating order, so that
// both see the same state of the machine; returns the median of the iterations' ratios (kernel
// time over reference time). Each iteration's reported time is the kernel's (with
// UseManualTime()).
template <typename K, typename R>
double MedianRatio(benchmark::State& state, K&& kernel, R&& reference) {
  std::vector<double> ratios;
  bool kernelFirst = true;
  for (auto _ : state) {
    double k, r;
    if (kernelFirst) {
      k = Seconds(kernel);
      r = Seconds(reference);
    } else {
      r = Seconds(reference);
      k = Seconds(kernel);
    }
    kernelFirst = !kernelFirst;
    state.SetIterationTime(k);
    ratios.push_back(k / r);
  }
  if (ratios.empty()) return 0;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  return ratios[ratios.size() / 2];
}

// The console's report of every run, collecting the figures recorded during each.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
};

// Every figure of the run with its goal, one a line.
void PrintFigureTable(std::FILE* out);

}  // namespace bench
