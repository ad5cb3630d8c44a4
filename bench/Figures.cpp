// The figures recorded while a benchmark runs are named after it once the console reports it.
#include "bench/Figures.h"

#include <map>

namespace bench {
namespace {

struct Figure {
  std::string benchmark;
  std::string name;
  std::string unit;
  double value = 0;
  double atMost = kNoGoal;
};

std::vector<Figure> g_pending;  // recorded since the last report, benchmark not yet known
std::vector<Figure> g_table;

}  // namespace

void ReportFigure(benchmark::State& state, const std::string& name, double value, double atMost,
                  const std::string& unit) {
  state.counters[name] = value;
  g_pending.push_back({"", name, unit, value, atMost});
}

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  if (runs.empty()) return;
  // Trial runs that size the iteration count record figures too: the last value of each name
  // is the reported run's.
  std::map<std::string, Figure> last;
  std::vector<std::string> order;
  for (const Figure& f : g_pending) {
    if (!last.count(f.name)) order.push_back(f.name);
    last[f.name] = f;
  }
  g_pending.clear();
  const auto& run = runs.front().run_name;
  const std::string benchmark = run.function_name + (run.args.empty() ? "" : "/" + run.args);
  for (const std::string& name : order) {
    Figure f = last[name];
    f.benchmark = benchmark;
    g_table.push_back(f);
  }
}

void PrintFigureTable(std::FILE* out) {
  if (g_table.empty()) return;
  std::fprintf(out, "\n%-34s %-18s %12s %10s  %s\n", "benchmark", "figure", "value", "goal", "");
  for (const Figure& f : g_table) {
    char goal[32] = "-";
    if (f.atMost != kNoGoal) std::snprintf(goal, sizeof goal, "<= %g", f.atMost);
    const char* verdict = f.atMost == kNoGoal ? "" : f.value <= f.atMost ? "met" : "NOT MET";
    std::fprintf(out, "%-34s %-18s %12.3f %10s  %s  (%s)\n", f.benchmark.c_str(), f.name.c_str(), f.value, goal,
                 verdict, f.unit.c_str());
  }
}

}  // namespace bench
