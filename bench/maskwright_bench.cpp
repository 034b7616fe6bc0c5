// Region editor benchmarks at the user's scale: projects and scripts of 10,000 regions, and the
// mask of many regions.
#include <benchmark/benchmark.h>

#include <memory>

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

}  // namespace

BENCHMARK_MAIN();
