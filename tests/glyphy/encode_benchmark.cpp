// Encoding the overlay's glyphs "0123456789X" from FreeType outline to blob,
// with the figures the program logs per glyph set.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "glyph_fixture.h"

using namespace glyphy_test;

namespace {

// Copies the endpoint into the vector passed as user, since e is just a pointer handed to the
// callback. Returning GLYPHY_TRUE lets the accumulator carry on with the outline.
glyphy_bool_t collect(glyphy_arc_endpoint_t *e, void *user) {
  static_cast<std::vector<glyphy_arc_endpoint_t> *>(user)->push_back(*e);
  return GLYPHY_TRUE;
}

void BM_EncodeOverlayGlyphs(benchmark::State &state) {
  Face face(kDejaVuSansBold);
  if (!face.ok()) {
    state.SkipWithError("font missing");
    return;
  }
  // Both limits scale with the font's em: at 2048 units per em the tolerance is 1 unit and faraway
  // is 2048 / 22.63, about 90.5 units.
  const double upem = face.upem(), tolerance = upem / 2048, faraway = upem / (16 * std::sqrt(2.0));
  glyphy_arc_accumulator_t *acc = glyphy_arc_accumulator_create();
  std::vector<glyphy_arc_endpoint_t> endpoints;
  // Allocated once outside the timed loop, so the iterations do not measure it. Its size is also
  // the capacity given to the encoder.
  std::vector<glyphy_rgba_t> blob(65536);
  FT_Outline_Funcs funcs{glyphy_freetype_outline_move_to, glyphy_freetype_outline_line_to,
                         glyphy_freetype_outline_conic_to, glyphy_freetype_outline_cubic_to, 0,
                         0};
  const std::string text = "0123456789X";
  double sum_error = 0, sum_fetch = 0;
  unsigned sum_endpoints = 0, sum_bytes = 0, glyphs = 0;
  for (auto _ : state) {
    // Starting again in each iteration leaves the totals of a single pass after the loop, however
    // many iterations ran.
    sum_error = sum_fetch = 0;
    sum_endpoints = sum_bytes = glyphs = 0;
    for (char ch : text) {
      FT_Outline *outline = face.load(ch);
      // Clearing keeps the vector's capacity, so later glyphs seldom allocate while timed.
      endpoints.clear();
      glyphy_arc_accumulator_reset(acc);
      glyphy_arc_accumulator_set_tolerance(acc, tolerance);
      glyphy_arc_accumulator_set_callback(acc, collect, &endpoints);
      FT_Outline_Decompose(outline, &funcs, acc);
      if (!endpoints.empty())
        glyphy_outline_winding_from_even_odd(endpoints.data(), unsigned(endpoints.size()),
                                             GLYPHY_FALSE);
      double fetch;
      unsigned len, w, h;
      glyphy_extents_t ext;
      glyphy_arc_list_encode_blob(endpoints.data(), unsigned(endpoints.size()), blob.data(),
                                  unsigned(blob.size()), faraway, 4.0, &fetch, &len, &w, &h, &ext);
      // Keeps the optimiser from treating the blob as unused.
      benchmark::DoNotOptimize(blob.data());
      ++glyphs;
      // The error is summed as a fraction of the tolerance, so multiplying by 100 below gives a
      // percentage.
      sum_error += glyphy_arc_accumulator_get_error(acc) / tolerance;
      sum_endpoints += glyphy_arc_accumulator_get_num_endpoints(acc);
      sum_fetch += fetch;
      // Four bytes for each RGBA texel.
      sum_bytes += len * 4;
    }
  }
  glyphy_arc_accumulator_destroy(acc);
  // A double, so the unsigned totals are not cut off by integer division.
  const double n = glyphs;
  state.counters["endpoints"] = sum_endpoints / n;
  state.counters["error_pct"] = sum_error * 100 / n;
  state.counters["fetch"] = sum_fetch / n;
  state.counters["bytes"] = sum_bytes / n;
  std::printf("%3u glyphs; avg num endpoints %6.2f; avg error %5.1f;avg tex fetch %5.2f; avg %5.2fkb per glyph\n",
              glyphs, sum_endpoints / n, sum_error * 100 / n, sum_fetch / n, sum_bytes / 1024.0 / n);
}
BENCHMARK(BM_EncodeOverlayGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
