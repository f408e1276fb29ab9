// Arc approximation of lines and Bézier curves.
//
// Each curve is cut greedily into the longest pieces that one arc can follow
// within the tolerance: bisection on the piece's end parameter, and for each
// candidate piece a golden-section search over the bulge of the arcs through
// its two end points, minimising the largest distance from sampled curve
// points to the arc (a minimax arc fit). The error reported is that measured
// distance, re-sampled more densely for every arc that is kept.
#include <glyphy/glyphy.h>

#include <new>

#include "geometry.hh"

using namespace glyphy_detail;

namespace {

// Samples along a piece when fitting, and when measuring an accepted arc.
constexpr int kFitSamples = 24;
constexpr int kMeasureSamples = 96;
constexpr int kBisections = 14;
constexpr double kMinStep = 1.0 / 1024;
constexpr int kGoldenSteps = 24;
// Arcs stay below a half circle (|d| < 1), with room for quantisation.
constexpr double kMaxBulge = 0.95;

struct Curve {
  int degree;  // 1, 2 or 3
  Vec p[4];
  Vec at(double t) const {
    double s = 1 - t;
    switch (degree) {
      case 1: return p[0] * s + p[1] * t;
      case 2: return p[0] * (s * s) + p[1] * (2 * s * t) + p[2] * (t * t);
      default:
        return p[0] * (s * s * s) + p[1] * (3 * s * s * t) + p[2] * (3 * s * t * t) +
               p[3] * (t * t * t);
    }
  }
};

double piece_error(const Curve &c, double t0, double t1, const Arc &arc, int samples) {
  double err = 0;
  for (int i = 1; i < samples; ++i) {
    double t = t0 + (t1 - t0) * i / samples;
    err = std::max(err, arc_distance(arc, c.at(t)));
  }
  return err;
}

// The best arc from c(t0) to c(t1) and its error on kFitSamples samples.
Arc fit_piece(const Curve &c, double t0, double t1, double *err) {
  Arc arc{c.at(t0), c.at(t1), 0};
  Vec chord = arc.b - arc.a;
  double len = length(chord);
  if (len <= 0) {
    // A closed piece cannot be one arc; its error is how far it strays.
    double e = 0;
    for (int i = 1; i < kFitSamples; ++i)
      e = std::max(e, length(c.at(t0 + (t1 - t0) * i / kFitSamples) - arc.a));
    *err = e;
    return arc;
  }
  // Start from the arc through the piece's middle point, sagitta = d * len / 2.
  Vec mid = c.at((t0 + t1) / 2);
  double d0 = std::clamp(-2 * cross(chord, mid - arc.a) / (len * len), -kMaxBulge, kMaxBulge);
  auto error_at = [&](double d) {
    Arc a = arc;
    a.d = d;
    return piece_error(c, t0, t1, a, kFitSamples);
  };
  double e0 = error_at(d0);
  double w = 4 * e0 / len + 1e-12;
  double lo = std::max(-kMaxBulge, d0 - w), hi = std::min(kMaxBulge, d0 + w);
  const double g = (std::sqrt(5.0) - 1) / 2;
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  double f1 = error_at(x1), f2 = error_at(x2);
  for (int i = 0; i < kGoldenSteps; ++i) {
    if (f1 < f2) {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - g * (hi - lo), f1 = error_at(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + g * (hi - lo), f2 = error_at(x2);
    }
  }
  double best_d = d0, best = e0;
  if (f1 < best) best = f1, best_d = x1;
  if (f2 < best) best = f2, best_d = x2;
  arc.d = best_d;
  *err = best;
  return arc;
}

}  // namespace

struct glyphy_arc_accumulator_t {
  double tolerance = 5e-4;
  glyphy_arc_endpoint_accumulator_callback_t callback = nullptr;
  void *user_data = nullptr;

  unsigned num_endpoints = 0;
  double max_error = 0;
  bool success = true;
  bool open = false;  // a contour has been started
  Vec start, current;

  void emit(Vec p, double d) {
    if (!success) return;
    glyphy_arc_endpoint_t e{{p.x, p.y}, d};
    if (!callback || !callback(&e, user_data)) {
      success = false;
      return;
    }
    ++num_endpoints;
    current = p;
  }

  void move_to(Vec p) {
    if (!success) return;
    close_path();
    start = p;
    open = true;
    emit(p, GLYPHY_INFINITY);
  }

  // Segments before any move_to start a contour at the origin.
  void ensure_open() {
    if (!open) move_to(current);
  }

  void line_to(Vec p) {
    if (!success) return;
    ensure_open();
    if (p.x == current.x && p.y == current.y) return;
    emit(p, 0);
  }

  void curve_to(const Curve &c) {
    if (!success) return;
    ensure_open();
    double t0 = 0;
    while (t0 < 1 && success) {
      // No piece is shorter than kMinStep in t (unless it ends the curve), so
      // a curve makes at most 1 / kMinStep arcs even when nothing fits (a
      // zero tolerance); such pieces report their error like any other.
      const double t_min = std::min(1.0, t0 + kMinStep);
      double err;
      double t1 = 1;
      Arc arc = fit_piece(c, t0, 1, &err);
      if (!(err <= tolerance)) {
        double lo = t0, hi = 1;
        for (int i = 0; i < kBisections; ++i) {
          double m = (lo + hi) / 2;
          double e;
          fit_piece(c, t0, m, &e);
          if (e <= tolerance) lo = m;
          else hi = m;
        }
        t1 = std::max(lo, t_min);
        arc = fit_piece(c, t0, t1, &err);
      }
      double measured = piece_error(c, t0, t1, arc, kMeasureSamples);
      // The sparse fit can miss a narrow excursion: shorten until the dense
      // measure agrees.
      while (!(measured <= tolerance) && t1 * 0.75 + t0 * 0.25 >= t_min && t1 > t_min) {
        t1 = t0 + (t1 - t0) * 0.75;
        arc = fit_piece(c, t0, t1, &err);
        measured = piece_error(c, t0, t1, arc, kMeasureSamples);
      }
      if (t1 >= 1) arc.b = c.p[c.degree];  // end exactly on the curve's end point
      max_error = std::max(max_error, measured);
      if (arc.b.x != current.x || arc.b.y != current.y) emit(arc.b, arc.d);
      t0 = t1;
    }
  }

  void close_path() {
    if (!success || !open) return;
    if (current.x != start.x || current.y != start.y) emit(start, 0);
    open = false;
  }
};

glyphy_arc_accumulator_t *glyphy_arc_accumulator_create(void) {
  return new (std::nothrow) glyphy_arc_accumulator_t;
}

void glyphy_arc_accumulator_destroy(glyphy_arc_accumulator_t *acc) { delete acc; }

void glyphy_arc_accumulator_reset(glyphy_arc_accumulator_t *acc) {
  acc->num_endpoints = 0;
  acc->max_error = 0;
  acc->success = true;
  acc->open = false;
  acc->start = acc->current = Vec{};
}

void glyphy_arc_accumulator_set_tolerance(glyphy_arc_accumulator_t *acc, double tolerance) {
  acc->tolerance = tolerance;
}

void glyphy_arc_accumulator_set_callback(glyphy_arc_accumulator_t *acc,
                                         glyphy_arc_endpoint_accumulator_callback_t callback,
                                         void *user_data) {
  acc->callback = callback;
  acc->user_data = user_data;
}

unsigned int glyphy_arc_accumulator_get_num_endpoints(glyphy_arc_accumulator_t *acc) {
  return acc->num_endpoints;
}

double glyphy_arc_accumulator_get_error(glyphy_arc_accumulator_t *acc) { return acc->max_error; }

glyphy_bool_t glyphy_arc_accumulator_successful(glyphy_arc_accumulator_t *acc) {
  return acc->success ? GLYPHY_TRUE : GLYPHY_FALSE;
}

void glyphy_arc_accumulator_move_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p) {
  acc->move_to({p->x, p->y});
}

void glyphy_arc_accumulator_line_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p) {
  acc->line_to({p->x, p->y});
}

void glyphy_arc_accumulator_conic_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p1,
                                     const glyphy_point_t *p2) {
  if (!acc->success) return;
  acc->ensure_open();
  acc->curve_to(Curve{2, {acc->current, {p1->x, p1->y}, {p2->x, p2->y}, {}}});
}

void glyphy_arc_accumulator_cubic_to(glyphy_arc_accumulator_t *acc, const glyphy_point_t *p1,
                                     const glyphy_point_t *p2, const glyphy_point_t *p3) {
  if (!acc->success) return;
  acc->ensure_open();
  acc->curve_to(Curve{3, {acc->current, {p1->x, p1->y}, {p2->x, p2->y}, {p3->x, p3->y}}});
}

void glyphy_arc_accumulator_close_path(glyphy_arc_accumulator_t *acc) { acc->close_path(); }
