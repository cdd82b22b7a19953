// Scenes as lists of shapes painted in order, and the two ways the benchmark
// samples them: many samples per pixel, averaged (the truth a perfect
// anti-aliasing renderer would give), or one sample at each pixel's centre
// (the aliased picture the filter is meant to repair).
#ifndef MORVINTA_QUALITY_RASTER_H
#define MORVINTA_QUALITY_RASTER_H

#include <cstdint>
#include <vector>

namespace morvinta::quality {

// A colour in 8-bit levels, kept fractional until a picture is made.
struct Rgb {
    double r, g, b;
};

struct Point {
    double x, y;
};

enum class GeometryKind : int32_t {
    Polygon,  // `points`, filled with the even-odd rule
    Ellipse,  // `centre`, radii `rx`, `ry`, turned by `angle` radians
    Capsule,  // the segment points[0] to points[1] widened by `halfWidth`, round ends
    Ring,     // centre, radii from `rx` (inner) to `ry` (outer)
};

struct Geometry {
    GeometryKind kind = GeometryKind::Polygon;
    std::vector<Point> points;
    Point centre{0, 0};
    double rx = 0, ry = 0, angle = 0;
    double halfWidth = 0;
};

// How a shape is coloured at a point: a flat colour, or a blend of two along
// a line or out from a point, with texture on top.
enum class PaintKind : int32_t { Flat, Linear, Radial };

struct Paint {
    PaintKind kind = PaintKind::Flat;
    Rgb colour{0, 0, 0};
    Rgb colour2{0, 0, 0};
    Point from{0, 0}, to{0, 0};  // Linear: colour at `from`, colour2 at `to`; Radial: centre, a point on the rim
    double texture = 0;           // levels of smooth noise added to every channel
    double textureScale = 8;      // its coarsest wavelength, in pixels
    uint32_t textureSeed = 0;
    double grain = 0;             // levels of noise that is constant over each pixel
};

struct Shape {
    Geometry geometry;
    bool clipped = false;  // painted only inside `clip` as well
    Geometry clip;
    Paint paint;
    // 0: a hard edge. Otherwise the shape fades out over this many pixels on
    // each side of its outline (capsules, rings and ellipses only), as an
    // out-of-focus edge does, and leaves no edge in the edge mask.
    double soft = 0;
};

struct Scene {
    int32_t width = 0, height = 0;  // in pixels
    std::vector<Shape> shapes;      // the first one should cover the picture
};

// Samples of a scene: `columns` x `rows`, sample (i, j) taken at
// ((i + 0.5) x step, (j + 0.5) x step) in pixels. Each sample keeps its colour and
// the index of the topmost hard shape that covers it.
struct Samples {
    int32_t columns = 0, rows = 0;
    std::vector<float> rgb;      // 3 per sample
    std::vector<int32_t> owner;  // topmost hard shape, -1 for none
};

// Rows firstRow to lastRow - 1 of the samples, all columns.
Samples SampleRows(const Scene& scene, double step, int32_t columns, int32_t firstRow, int32_t lastRow);

// The smooth noise and the per-pixel grain of a paint, exposed for checks.
double SmoothNoise(double x, double y, uint32_t seed);
double PixelGrain(int64_t x, int64_t y, uint32_t seed);

// --- Shapes -------------------------------------------------------------------

Geometry PolygonOf(std::vector<Point> points);
Geometry EllipseOf(Point centre, double rx, double ry, double angle = 0);
Geometry CircleOf(Point centre, double radius);
Geometry CapsuleOf(Point from, Point to, double halfWidth);
Geometry RingOf(Point centre, double inner, double outer);
Geometry RectangleOf(double x0, double y0, double x1, double y1);

Paint FlatPaint(Rgb colour);
Paint LinearPaint(Rgb from, Rgb to, Point start, Point end);
Paint RadialPaint(Rgb centre, Rgb rim, Point origin, double radius);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_RASTER_H
