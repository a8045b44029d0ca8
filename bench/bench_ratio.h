// What every side-by-side benchmark shares: running the registered benchmarks with both sides
// interleaved, keeping the median time of each, and printing the ratio as the program's last line.
// Single-threaded, as Google Benchmark's runner is.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tellovant::bench {

// Which of a run's times a MedianReporter keeps.
enum class TimeKind { Real, Cpu };

// Prints as usual (in colour on a terminal, tabular otherwise) and keeps, per benchmark, the median
// time of the chosen kind: the "median" aggregate when repetitions are on, else the median of the
// single runs.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  explicit MedianReporter(TimeKind kind)
      : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular), kind_(kind) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const std::string name = run.run_name.function_name;
      const double time = kind_ == TimeKind::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = time;
      } else if (!run.error_occurred) {
        single_[name].push_back(time);
      }
    }
  }

  // The median time of `name`, or 0 when it did not run.
  double median(const std::string& name) const {
    if (auto it = medians_.find(name); it != medians_.end()) return it->second;
    auto it = single_.find(name);
    if (it == single_.end() || it->second.empty()) return 0;
    auto times = it->second;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

 private:
  const TimeKind kind_;
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> single_;
};

// Initialises the library from the command line, runs every registered benchmark into `reporter` and
// shuts the library down. Repetitions of the sides run interleaved in random order, so a change of
// machine load weighs on all alike, unless the command line chooses otherwise. Returns false, running
// nothing, when the command line holds arguments the library does not know.
inline bool runInterleaved(int argc, char** argv, MedianReporter& reporter) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  const bool chosen = std::any_of(args.begin(), args.end(), [](const char* arg) {
    return std::string_view(arg).starts_with("--benchmark_enable_random_interleaving");
  });
  if (!chosen) args.insert(args.begin() + 1, interleave.data());
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return true;
}

// Prints the last line, "<label>: R" with R = ours / theirs, or "<label>: n/a (a side did not run)"
// when either time is missing.
inline void printRatio(const char* label, double ours, double theirs) {
  if (ours <= 0 || theirs <= 0) {
    std::printf("%s: n/a (a side did not run)\n", label);
  } else {
    std::printf("%s: %.3f\n", label, ours / theirs);
  }
}

// What a benchmark checks after its runs: that both sides did the same work (the same replies, the same
// stored results). Each side notes what differs from what was expected; the first difference is kept.
class WorkCheck {
 public:
  void fail(std::string why) {
    if (why_.empty()) why_ = std::move(why);
  }
  bool passed() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  std::string why_;
};

// What the emulator received from each side, against what the side's iterations should have made it
// receive: per side, the iterations of its runs (State::iterations, after the timed loop) and an amount
// the emulator counted in them (the requests its log recorded, the bytes or the appends its upload store
// took). Take the amount from the emulator's own count, read before and after the timed loop, or from
// what it holds after each iteration; never from what the side says it did: an iteration whose body a
// side skips then still counts, as one in which the emulator received nothing. Leave out a run that ended
// on an error (test State::error_occurred after the loop): after SkipWithError, State::iterations answers
// the run's max_iterations however many iterations ran, so adding that run would count iterations that
// never happened. Note its failure where it happens.
class ReceivedTally {
 public:
  // Adds a run of `side` with `iterations` iterations, in which the emulator received `amount`.
  void addRun(const std::string& side, int64_t iterations, int64_t amount) {
    auto& entry = sides_[side];
    entry.iterations += iterations;
    entry.amount += amount;
  }
  // The iterations of `side`'s runs so far; 0 when it did not run.
  int64_t iterations(const std::string& side) const {
    auto it = sides_.find(side);
    return it == sides_.end() ? 0 : it->second.iterations;
  }
  // The amount the emulator received from `side` so far.
  int64_t amount(const std::string& side) const {
    auto it = sides_.find(side);
    return it == sides_.end() ? 0 : it->second.amount;
  }
  // Notes in `check` each side whose amount is not `perIteration` times its iterations, as "the emulator
  // <verb> <amount> <unit> from the <side> side's <iterations> iterations, which make <expected> at
  // <perIteration> per iteration" (verb "received", unit "calls"; "stored", "bytes").
  void check(WorkCheck& check, int64_t perIteration, const std::string& verb, const std::string& unit) const {
    for (const auto& [side, entry] : sides_) {
      if (entry.amount != entry.iterations * perIteration) {
        check.fail("the emulator " + verb + " " + std::to_string(entry.amount) + " " + unit + " from the " + side +
                   " side's " + std::to_string(entry.iterations) + " iterations, which make " +
                   std::to_string(entry.iterations * perIteration) + " at " + std::to_string(perIteration) +
                   " per iteration");
      }
    }
  }

 private:
  struct Entry {
    int64_t iterations = 0;
    int64_t amount = 0;
  };
  std::map<std::string, Entry> sides_;
};

// One ratio line: "<label>: R" with R = ours / theirs.
struct Ratio {
  std::string label;
  double ours = 0;
  double theirs = 0;
};

// Prints each of `ratios` as printRatio does, in order, when `check` passed; else the one line "<label of
// the last>: FAILED, the sides did not do the same work: <why>". Returns the program's exit status: 0, or
// 1 when the check failed.
inline int finish(const WorkCheck& check, const std::vector<Ratio>& ratios) {
  if (!check.passed()) {
    std::printf("%s: FAILED, the sides did not do the same work: %s\n",
                ratios.empty() ? "ratio" : ratios.back().label.c_str(), check.why().c_str());
    return 1;
  }
  for (const auto& ratio : ratios) printRatio(ratio.label.c_str(), ratio.ours, ratio.theirs);
  return 0;
}

// finish with the one ratio `label`.
inline int finish(const char* label, double ours, double theirs, const WorkCheck& check) {
  return finish(check, {{label, ours, theirs}});
}

}  // namespace tellovant::bench
