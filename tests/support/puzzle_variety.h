// Many different puzzles that the logic solver finishes: one known puzzle with its digits
// renamed and its rows and columns shuffled within their bands and stacks, and the bands and
// stacks themselves shuffled. Such copies solve alike, and almost none are variants of each
// other under the eight directions and nine digit shifts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace nb::test {

inline constexpr const char* kKnownPuzzle =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
inline constexpr const char* kKnownSolution =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";

inline std::array<int, 9> ShuffledLines(std::mt19937_64& rng) {
  std::array<int, 3> bands{0, 1, 2};
  std::shuffle(bands.begin(), bands.end(), rng);
  std::array<int, 9> out{};
  for (int b = 0; b < 3; ++b) {
    std::array<int, 3> inner{0, 1, 2};
    std::shuffle(inner.begin(), inner.end(), rng);
    for (int i = 0; i < 3; ++i) out[size_t(b * 3 + i)] = bands[size_t(b)] * 3 + inner[size_t(i)];
  }
  return out;
}

// The puzzle of Source under one random renaming and shuffle.
inline std::string ShuffledPuzzle(const std::string& source, std::mt19937_64& rng) {
  std::array<char, 10> digits{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  std::shuffle(digits.begin() + 1, digits.end(), rng);
  const auto rows = ShuffledLines(rng);
  const auto cols = ShuffledLines(rng);
  std::string out(81, '0');
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      out[size_t(r * 9 + c)] =
          digits[size_t(source[size_t(rows[size_t(r)] * 9 + cols[size_t(c)])] - '0')];
  return out;
}

// N different texts (no two equal) made from the known puzzle.
inline std::vector<std::string> DistinctPuzzles(size_t n, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  while (out.size() < n) {
    std::string p = ShuffledPuzzle(kKnownPuzzle, rng);
    if (seen.insert(p).second) out.push_back(std::move(p));
  }
  return out;
}

}  // namespace nb::test
