/*
 * Paints a list of shapes, in order, onto a grid of float colours, with one sample at the centre
 * of each grid cell. SampleRows drives the work: it limits a shape to the grid cells its box can
 * reach, tests each centre against clip and geometry, asks PaintAt for a colour and blends that
 * over what lies there. Noise is hashed from coordinates and a seed, so no state passes between
 * calls and a sample comes out the same whichever band of rows it is asked for in. The builders at
 * the end fill the records in the way the distance and colour code reads them.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace morvinta::quality {
namespace {

struct Box {
    double x0, y0, x1, y1;
};

// The box only narrows the loops in SampleRows, so it may be too large but must not cut off part
// of the shape.
Box BoundsOf(const Geometry& g) {
    switch (g.kind) {
        case GeometryKind::Polygon:
        case GeometryKind::Capsule: {
            // Starts inside out, so that the first point replaces all four limits.
            Box box{1e300, 1e300, -1e300, -1e300};
            for (const Point& p : g.points) {
                box.x0 = std::min(box.x0, p.x);
                box.y0 = std::min(box.y0, p.y);
                box.x1 = std::max(box.x1, p.x);
                box.y1 = std::max(box.y1, p.y);
            }
            const double w = g.kind == GeometryKind::Capsule ? g.halfWidth : 0;
            return Box{box.x0 - w, box.y0 - w, box.x1 + w, box.y1 + w};
        }
        case GeometryKind::Ellipse: {
            // The larger radius serves in both directions, which holds for any angle: radii 10 and
            // 4 give a box 20 wide and 20 high.
            const double r = std::max(g.rx, g.ry);
            return Box{g.centre.x - r, g.centre.y - r, g.centre.x + r, g.centre.y + r};
        }
        case GeometryKind::Ring:
            return Box{g.centre.x - g.ry, g.centre.y - g.ry, g.centre.x + g.ry, g.centre.y + g.ry};
    }
    return Box{0, 0, 0, 0};
}

// Projects p onto the line through a and b and holds the foot between the two ends. With a (0, 0),
// b (10, 0) and p (13, 4), t is 1.3, held to 1, and the distance is hypot(3, 4) = 5. A segment of
// no length uses t = 0, so such a capsule becomes a disc.
double SegmentDistance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// Follows a ray from p towards larger x and flips the answer at each edge it crosses. Starting j
// at the last point closes the outline; callers ask for at least three points first.
bool InsidePolygon(const std::vector<Point>& points, Point p) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Point& a = points[i];
        const Point& b = points[j];
        // An end exactly level with p counts as not below it, so a corner shared by two edges is
        // not counted twice. A level edge fails this first test, which also keeps the division
        // away from zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Signed distance to the outline, negative inside. Exact for capsules and
// rings; for ellipses, scaled from the unit circle, which is close enough
// for the fade of a soft shape. Polygons give -1 or 1.
double SignedDistance(const Geometry& g, Point p) {
    switch (g.kind) {
        case GeometryKind::Polygon:
            return g.points.size() >= 3 && InsidePolygon(g.points, p) ? -1.0 : 1.0;
        case GeometryKind::Capsule:
            // Needs two points in the geometry, as CapsuleOf stores them.
            return SegmentDistance(p, g.points[0], g.points[1]) - g.halfWidth;
        case GeometryKind::Ellipse: {
            const double c = std::cos(g.angle), s = std::sin(g.angle);
            const double dx = p.x - g.centre.x, dy = p.y - g.centre.y;
            // Turns the point back by the angle, then divides by the radii, so that the outline
            // becomes the unit circle. Both radii must be above zero.
            const double u = (dx * c + dy * s) / g.rx, v = (-dx * s + dy * c) / g.ry;
            return (std::sqrt(u * u + v * v) - 1.0) * std::min(g.rx, g.ry);
        }
        case GeometryKind::Ring: {
            const double d = std::hypot(p.x - g.centre.x, p.y - g.centre.y);
            // With radii 5 and 8, a point at 6 gives max(-1, -2) = -1, one at 3 in the hole gives
            // 2, and one at 9 gives 1.
            return std::max(g.rx - d, d - g.ry);
        }
    }
    return 1.0;
}

// A point exactly on the outline of an ellipse, capsule or ring counts as inside.
bool Inside(const Geometry& g, Point p) {
    if (g.kind == GeometryKind::Polygon) return g.points.size() >= 3 && InsidePolygon(g.points, p);
    return SignedDistance(g, p) <= 0;
}

// Each step can be undone, so different inputs give different outputs; the products wrap at 32
// bits by design.
uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// The casts keep the low 32 bits, which is well defined for negative coordinates too. Hashing y
// before x is mixed in keeps (x, y) and (y, x) from sharing a pattern. A hash of 0 gives -1, and
// the largest stays just below 1.
double LatticeValue(int64_t x, int64_t y, uint32_t seed) {
    const uint32_t h = Hash(static_cast<uint32_t>(x) * 0x9e3779b1U ^ Hash(static_cast<uint32_t>(y) + seed * 0x85ebca77U));
    return static_cast<double>(h) / 2147483648.0 - 1.0;  // -1 to 1
}

// Runs from 0 to 1 with slope and curvature zero at both ends, so the noise shows no creases where
// lattice cells meet.
double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

Rgb BaseColour(const Paint& paint, Point p) {
    if (paint.kind == PaintKind::Flat) return paint.colour;
    double t = 0;
    if (paint.kind == PaintKind::Linear) {
        const double dx = paint.to.x - paint.from.x, dy = paint.to.y - paint.from.y;
        const double length2 = dx * dx + dy * dy;
        // The share of the way from `from` to `to`: on a level line from 0 to 150, a point at 75
        // gives 0.5. Two equal points would divide by zero, so they give the first colour.
        t = length2 > 0 ? ((p.x - paint.from.x) * dx + (p.y - paint.from.y) * dy) / length2 : 0;
    } else {
        const double radius = std::hypot(paint.to.x - paint.from.x, paint.to.y - paint.from.y);
        t = radius > 0 ? std::hypot(p.x - paint.from.x, p.y - paint.from.y) / radius : 0;
    }
    // Beyond either end the end colour simply continues.
    t = std::clamp(t, 0.0, 1.0);
    return Rgb{paint.colour.r + t * (paint.colour2.r - paint.colour.r),
               paint.colour.g + t * (paint.colour2.g - paint.colour.g),
               paint.colour.b + t * (paint.colour2.b - paint.colour.b)};
}

// Texture and grain shift all three channels alike, so they change brightness. The sum may leave 0
// to 255; it is limited only when a picture is written.
Rgb PaintAt(const Paint& paint, Point p) {
    Rgb colour = BaseColour(paint, p);
    double add = 0;
    if (paint.texture != 0) {
        // Three octaves from the coarsest wavelength down, each half as strong;
        // the finest, a quarter of the coarsest, stays wider than a few pixels
        // in every scene, as a camera's optics keep a photo's texture.
        double sum = 0, weight = 0, amplitude = 1, scale = paint.textureScale;
        for (int32_t octave = 0; octave < 3; ++octave) {
            sum += amplitude * SmoothNoise(p.x / scale, p.y / scale, paint.textureSeed + static_cast<uint32_t>(octave));
            weight += amplitude;
            amplitude *= 0.5;
            scale *= 0.5;
        }
        // The weights add up to 1.75, and dividing by them keeps the texture within plus or minus
        // `texture` levels.
        add += paint.texture * sum / weight;
    }
    if (paint.grain != 0) {
        // Taking the floor gives all samples in a pixel the same grain, so averaging many of them
        // does not weaken it. The altered seed separates it from the texture's lattice.
        add += paint.grain * PixelGrain(static_cast<int64_t>(std::floor(p.x)), static_cast<int64_t>(std::floor(p.y)),
                                        paint.textureSeed ^ 0x5bd1e995U);
    }
    return Rgb{colour.r + add, colour.g + add, colour.b + add};
}

}  // namespace

double SmoothNoise(double x, double y, uint32_t seed) {
    // Floor rather than a plain cast, so that -0.3 falls in cell -1 at 0.7 and the pattern runs on
    // across zero.
    const double fx = std::floor(x), fy = std::floor(y);
    const int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    const double u = Fade(x - fx), v = Fade(y - fy);
    const double a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
    const double c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
    return (a + u * (b - a)) + v * ((c + u * (d - c)) - (a + u * (b - a)));
}

double PixelGrain(int64_t x, int64_t y, uint32_t seed) { return LatticeValue(x, y, seed); }

// Row numbers count from the top of the whole scene, while the result is indexed from firstRow.
// Samples no shape reaches stay black with owner -1.
Samples SampleRows(const Scene& scene, double step, int32_t columns, int32_t firstRow, int32_t lastRow) {
    Samples samples;
    samples.columns = columns;
    samples.rows = lastRow - firstRow;
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(samples.rows);
    samples.rgb.assign(count * 3, 0.0f);
    samples.owner.assign(count, -1);
    for (size_t s = 0; s < scene.shapes.size(); ++s) {
        const Shape& shape = scene.shapes[s];
        Box box = BoundsOf(shape.geometry);
        const double margin = shape.soft;
        // Solves (i + 0.5) x step = at for i and rounds outwards. With step 0.5 and an edge at 10
        // this gives 19.5, so the loop starts at 19, whose centre is 9.75; the exact test then
        // drops it.
        const auto first = [&](double at) { return static_cast<int32_t>(std::floor((at - margin) / step - 0.5)); };
        const auto last = [&](double at) { return static_cast<int32_t>(std::ceil((at + margin) / step - 0.5)); };
        const int32_t i0 = std::max(0, first(box.x0)), i1 = std::min(columns - 1, last(box.x1));
        const int32_t j0 = std::max(firstRow, first(box.y0)), j1 = std::min(lastRow - 1, last(box.y1));
        for (int32_t j = j0; j <= j1; ++j) {
            for (int32_t i = i0; i <= i1; ++i) {
                const Point p{(i + 0.5) * step, (j + 0.5) * step};
                if (shape.clipped && !Inside(shape.clip, p)) continue;
                double alpha = 1.0;
                if (shape.soft > 0) {
                    const double d = SignedDistance(shape.geometry, p);
                    // Falls from 1 at `soft` inside the outline to 0 at `soft` outside. With soft
                    // 4 and d 2, t is 0.25 and the smoothed alpha about 0.16.
                    const double t = std::clamp(0.5 - d / (2 * shape.soft), 0.0, 1.0);
                    alpha = t * t * (3 - 2 * t);
                    if (alpha <= 0) continue;
                } else if (!Inside(shape.geometry, p)) {
                    continue;
                }
                const size_t at = static_cast<size_t>(j - firstRow) * static_cast<size_t>(columns) + static_cast<size_t>(i);
                const Rgb colour = PaintAt(shape.paint, p);
                float* rgb = &samples.rgb[at * 3];
                rgb[0] = static_cast<float>(rgb[0] + alpha * (colour.r - rgb[0]));
                rgb[1] = static_cast<float>(rgb[1] + alpha * (colour.g - rgb[1]));
                rgb[2] = static_cast<float>(rgb[2] + alpha * (colour.b - rgb[2]));
                // Later shapes overwrite the owner, which leaves the topmost hard one; a soft
                // shape changes the colour alone.
                if (shape.soft <= 0) samples.owner[at] = static_cast<int32_t>(s);
            }
        }
    }
    return samples;
}

Geometry PolygonOf(std::vector<Point> points) {
    Geometry g;
    g.kind = GeometryKind::Polygon;
    g.points = std::move(points);
    return g;
}

Geometry EllipseOf(Point centre, double rx, double ry, double angle) {
    Geometry g;
    g.kind = GeometryKind::Ellipse;
    g.centre = centre;
    g.rx = rx;
    g.ry = ry;
    g.angle = angle;
    return g;
}

Geometry CircleOf(Point centre, double radius) { return EllipseOf(centre, radius, radius); }

Geometry CapsuleOf(Point from, Point to, double halfWidth) {
    Geometry g;
    g.kind = GeometryKind::Capsule;
    g.points = {from, to};
    g.halfWidth = halfWidth;
    return g;
}

// Reuses the two radius fields: `rx` holds the inner radius and `ry` the outer, as BoundsOf and
// SignedDistance read them.
Geometry RingOf(Point centre, double inner, double outer) {
    Geometry g;
    g.kind = GeometryKind::Ring;
    g.centre = centre;
    g.rx = inner;
    g.ry = outer;
    return g;
}

Geometry RectangleOf(double x0, double y0, double x1, double y1) {
    return PolygonOf({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Paint FlatPaint(Rgb colour) {
    Paint paint;
    paint.colour = colour;
    return paint;
}

Paint LinearPaint(Rgb from, Rgb to, Point start, Point end) {
    Paint paint;
    paint.kind = PaintKind::Linear;
    paint.colour = from;
    paint.colour2 = to;
    paint.from = start;
    paint.to = end;
    return paint;
}

Paint RadialPaint(Rgb centre, Rgb rim, Point origin, double radius) {
    Paint paint;
    paint.kind = PaintKind::Radial;
    paint.colour = centre;
    paint.colour2 = rim;
    paint.from = origin;
    // The radius is kept as a point that far to the right, and BaseColour gets it back as the
    // distance between the two points.
    paint.to = Point{origin.x + radius, origin.y};
    return paint;
}

}  // namespace morvinta::quality
