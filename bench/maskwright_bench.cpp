// Region editor benchmarks at the user's scale: projects and scripts of 10,000 regions, and the
// mask of many regions against its floor, Qt's polygon regions united pairwise.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "regioneditor/project_file.h"
#include "regioneditor/region_mask.h"
#include "regioneditor/region_script.h"

namespace {

using namespace mw;

// Count regions of 8 points each, every fifth subtractive, spread over a 1000 x 1000 picture.
TRegionList MakeRegions(int count) {
  TRegionList regions;
  for (int i = 0; i < count; ++i) {
    auto r = std::make_unique<TCoordList>(i % 5 == 4 ? kKindSub : kKindAdd);
    const int x = (i * 37) % 980, y = (i * 91) % 980;
    for (int k = 0; k < 8; ++k)
      r->AddPoint(TRegionPoint::FromInts(x + (k < 4 ? k * 5 : 35 - k * 5), y + (k < 4 ? 0 : 20)));
    const int32_t at = PlacementIndex(regions, r->Kind);
    regions.Insert(at, std::move(r));
  }
  return regions;
}

void BM_ProjectRoundTrip(benchmark::State& state) {
  const TRegionList regions = MakeRegions(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto bytes = EncodeProject("/home/author/skins/nacht/mask.bmp", regions);
    const ProjectData back = DecodeProject(bytes);
    benchmark::DoNotOptimize(back.Regions.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProjectRoundTrip)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RegionScript(benchmark::State& state) {
  const TRegionList regions = MakeRegions(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(RegionScript(regions).size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegionScript)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BuildMask(benchmark::State& state) {
  const TRegionList regions = MakeRegions(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(BuildMask(regions, 1000, 1000).rectCount());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildMask)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Neighbours united in rounds, so no region is merged into a large one again and again.
QRegion PairwiseUnion(std::vector<QRegion> parts) {
  if (parts.empty()) return {};
  while (parts.size() > 1) {
    for (size_t i = 0; i < parts.size() / 2; ++i) parts[i] = parts[2 * i].united(parts[2 * i + 1]);
    if (parts.size() % 2 == 1) parts[parts.size() / 2] = parts.back();
    parts.resize((parts.size() + 1) / 2);
  }
  return parts[0];
}

// The same mask the fast known way: a Qt region per polygon, the unions merged pairwise, cut
// and clipped to the picture.
void BM_PairwiseUnionFloor(benchmark::State& state) {
  const TRegionList regions = MakeRegions(static_cast<int>(state.range(0)));
  const QRect picture(0, 0, 1000, 1000);
  for (auto _ : state) {
    std::vector<QRegion> added, subtracted;
    for (int32_t i = 0; i < regions.Count(); ++i)
      if (const auto polygon = CreatePolygonRegion(regions[i]))
        (regions[i].Kind == kKindSub ? subtracted : added).push_back(*polygon);
    const QRegion base = added.empty() ? QRegion(picture) : PairwiseUnion(std::move(added));
    const QRegion mask = base.subtracted(PairwiseUnion(std::move(subtracted)));
    benchmark::DoNotOptimize(mask.intersected(picture).rectCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PairwiseUnionFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Keeps every run's time, so the mask can be set against its floor of the same run.
class FloorReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"1000", "10000"}) {
    const auto mask = reporter.times.find(std::string("BM_BuildMask/") + n);
    const auto floor = reporter.times.find(std::string("BM_PairwiseUnionFloor/") + n);
    if (mask == reporter.times.end() || floor == reporter.times.end()) continue;
    std::printf("mask of %s regions: %.3f ms, pairwise union %.3f ms, ratio %.2f (target <= 2)\n",
                n, mask->second, floor->second, mask->second / floor->second);
  }
  benchmark::Shutdown();
  return 0;
}
