// The frame loop's sleep on the real back end: how long after a deadline one frame (17 ms)
// ahead the platform's wait comes back. A pass that asks for that time must run within 1 ms of it.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "bench/Figures.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

// Milliseconds from the moment the real clock (milliseconds since the machine started) reached
// `deadline` until now.
double MsSince(uint32_t deadline) {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  const uint64_t us = static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
  const auto wholeMs = static_cast<int32_t>(static_cast<uint32_t>(us / 1000u) - deadline);
  return wholeMs + static_cast<double>(us % 1000u) / 1000.0;
}

void BM_IdleWaitLateness(benchmark::State& state) {
  // Headless unless a display is there (bench/idle-cpu runs this under a virtual X server).
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!plat::sdl::InstallSdlPlatform()) {
    state.SkipWithError("SDL could not start");
    return;
  }
  plat::IClock* clock = plat::Sys().clock;
  plat::IEvents* events = plat::Sys().events;
  std::vector<double> late;
  for (auto _ : state) {
    const uint32_t deadline = clock->Now() + 17;
    plat::Event e;
    // As the frame loop does: wait for what is left, look at the clock again.
    for (int32_t ahead; (ahead = static_cast<int32_t>(deadline - clock->Now())) > 0;)
      events->Wait(e, static_cast<uint32_t>(ahead));
    late.push_back(MsSince(deadline));
  }
  plat::sdl::ShutdownSdlPlatform();
  if (late.empty()) return;
  std::sort(late.begin(), late.end());
  double sum = 0;
  for (double v : late) sum += v;
  bench::ReportFigure(state, "mean_late_ms", sum / static_cast<double>(late.size()), 1.0,
                      "ms from a deadline to the end of the wait for it");
  bench::ReportFigure(state, "p99_late_ms", late[late.size() * 99 / 100], 1.0, "the same, 99th percentile");
}
BENCHMARK(BM_IdleWaitLateness)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
