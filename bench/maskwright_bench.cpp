// Region editor benchmarks at the user's scale: projects and scripts of 10,000 regions, and the
// mask of many regions and the game's shape of them (which the preview shows and the script is
// checked by) against their floor, Qt's polygon regions united pairwise, timed in turn in every
// round.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"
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
int PairwiseUnionMask(const TRegionList& regions) {
  const QRect picture(0, 0, 1000, 1000);
  std::vector<QRegion> added, subtracted;
  for (int32_t i = 0; i < regions.Count(); ++i)
    if (const auto polygon = CreatePolygonRegion(regions[i]))
      (regions[i].Kind == kKindSub ? subtracted : added).push_back(*polygon);
  const QRegion base = added.empty() ? QRegion(picture) : PairwiseUnion(std::move(added));
  const QRegion mask = base.subtracted(PairwiseUnion(std::move(subtracted)));
  return mask.intersected(picture).rectCount();
}

void BM_PairwiseUnionFloor(benchmark::State& state) {
  const TRegionList regions = MakeRegions(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(PairwiseUnionMask(regions));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PairwiseUnionFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Build, one after the other with the floor in every round, so that the machine's load and its
// clock speed fall on both alike; processor time of this thread, page faults included.
template <typename Build>
void AgainstTheFloor(benchmark::State& state, Build build) {
  using nb::bench::ThreadCpuMs;
  const TRegionList regions = MakeRegions(static_cast<int>(state.range(0)));
  // Warm: the first build of a run pays for the cold caches, whichever it is.
  benchmark::DoNotOptimize(build(regions));
  benchmark::DoNotOptimize(PairwiseUnionMask(regions));
  std::vector<double> builds, floors;
  for (auto _ : state) {
    const double t0 = ThreadCpuMs();
    benchmark::DoNotOptimize(build(regions));
    const double t1 = ThreadCpuMs();
    benchmark::DoNotOptimize(PairwiseUnionMask(regions));
    const double t2 = ThreadCpuMs();
    builds.push_back(t1 - t0);
    floors.push_back(t2 - t1);
  }
  state.counters["build_ms"] = nb::bench::Median(builds);
  state.counters["floor_ms"] = nb::bench::Median(floors);
  state.counters["ratio"] = nb::bench::MedianRatio(builds, floors);
}

void BM_MaskAgainstTheFloor(benchmark::State& state) {
  AgainstTheFloor(state, [](const TRegionList& r) { return BuildMask(r, 1000, 1000).rectCount(); });
}
BENCHMARK(BM_MaskAgainstTheFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each list built alone and the one cut from the other, as the game does.
void BM_GameShapeAgainstTheFloor(benchmark::State& state) {
  AgainstTheFloor(state, [](const TRegionList& r) { return GameWindowShape(r, 1000, 1000).Rects; });
}
BENCHMARK(BM_GameShapeAgainstTheFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

// Both should take at most twice the floor's time.
int main(int argc, char** argv) {
  std::vector<nb::bench::CounterRow> rows;
  for (const auto& [bench, what] : {std::pair{"BM_MaskAgainstTheFloor", "mask"},
                                    std::pair{"BM_GameShapeAgainstTheFloor", "game_shape"}})
    for (const char* n : {"1000", "10000"})
      rows.emplace_back(std::string(bench) + "/" + n, "ratio",
                        std::string("maskwright_") + what + "_" + n + "_regions_vs_pairwise_union",
                        2.0);
  return nb::bench::RunWithRows(argc, argv, rows);
}
