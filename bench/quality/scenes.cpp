/*
 * Builds seven kinds of test scene from a seed and renders each as a finely sampled truth, a
 * coarsely sampled input and a mask of edge pixels. Each drawing function starts its own generator
 * and appends shapes from back to front, laid out for a 256-pixel square and scaled by k.
 * DrawScene picks the function and then sets the width and height, which RenderScene needs. Random
 * values are taken in sequence, so adding or removing one draw changes what follows it in that
 * scene.
 */
#include "scenes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "stroke_font.h"

namespace morvinta::quality {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A small generator of our own, so that a seed draws the same scene with
// any standard library.
struct Random {
    // Moves on by an odd constant at each call, so it passes through all 64-bit values before
    // repeating.
    uint64_t state;

    // The multiplication spreads neighbouring seeds far apart; unsigned arithmetic wraps here by
    // design.
    explicit Random(uint64_t seed) : state(seed * 0x9e3779b97f4a7c15ULL + 0x632be59bd9b4e019ULL) {}

    // This is the splitmix64 step: advance the state, then scramble a copy of it. The state itself
    // never holds the scrambled value.
    uint64_t Next() {
        uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double Uniform(double low, double high) {
        // The top 53 bits fit a double exactly, and dividing by 2 to the power 53 gives a fraction
        // from 0 up to but not including 1.
        return low + (high - low) * static_cast<double>(Next() >> 11) / 9007199254740992.0;
    }
    int32_t Between(int32_t low, int32_t high) {  // low to high, both included
        // Needs high >= low, or the divisor could be zero. Between(3, 6) takes the remainder by 4,
        // 0 to 3, and adds 3.
        return low + static_cast<int32_t>(Next() % static_cast<uint64_t>(high - low + 1));
    }
};

// Factors above 1 are allowed: 245 x 1.12 is 274.4 and stops at 255.
Rgb Scaled(Rgb c, double f) { return Rgb{std::min(255.0, c.r * f), std::min(255.0, c.g * f), std::min(255.0, c.b * f)}; }

// Appending puts the shape on top of all those added before it, so the order of calls is the order
// of painting.
void Add(Scene& scene, Geometry geometry, Paint paint) {
    Shape shape;
    shape.geometry = std::move(geometry);
    shape.paint = paint;
    scene.shapes.push_back(std::move(shape));
}

// The clip is a hard limit, so its outline shows as an edge wherever it cuts through the shape.
void AddClipped(Scene& scene, Geometry geometry, Geometry clip, Paint paint) {
    Shape shape;
    shape.geometry = std::move(geometry);
    shape.clipped = true;
    shape.clip = std::move(clip);
    shape.paint = paint;
    scene.shapes.push_back(std::move(shape));
}

// `soft` is the fade on each side of the outline in pixels. Polygons know only inside and outside,
// so pass an ellipse, capsule or ring here.
void AddSoft(Scene& scene, Geometry geometry, Paint paint, double soft) {
    Shape shape;
    shape.geometry = std::move(geometry);
    shape.paint = paint;
    shape.soft = soft;
    scene.shapes.push_back(std::move(shape));
}

// Goes one pixel past each side so that the picture's border samples are well inside. It must be
// the first shape, since it covers everything.
void Background(Scene& scene, int32_t size, Paint paint) {
    const double s = size;
    Add(scene, RectangleOf(-1, -1, s + 1, s + 1), paint);
}

// A cubic curve as a chain of round-ended segments about two pixels long.
void AddCurve(Scene& scene, Point a, Point b, Point c, Point d, double halfWidth, Rgb ink) {
    const int32_t steps = 48;
    Point previous = a;
    for (int32_t i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        // The weights of the four control points add up to 1. Halfway, at t = 0.5, they are 1/8,
        // 3/8, 3/8 and 1/8; the curve starts at a and ends at d.
        const Point p{u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                      u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y};
        Add(scene, CapsuleOf(previous, p, halfWidth), FlatPaint(ink));
        previous = p;
    }
}

// Y grows downwards, so a growing angle turns clockwise on the picture and a negative one points
// up.
Point Polar(Point centre, double radius, double angle) {
    return Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// With `inner` above zero it makes a star instead, whose odd points lie on the inner radius. Five
// corners then give ten points, 36 degrees apart.
std::vector<Point> RegularPolygon(Point centre, double radius, int32_t corners, double turn, double inner = 0) {
    std::vector<Point> points;
    const int32_t count = inner > 0 ? 2 * corners : corners;
    for (int32_t i = 0; i < count; ++i) {
        const double r = inner > 0 && i % 2 == 1 ? inner : radius;
        points.push_back(Polar(centre, r, turn + 2 * kPi * i / count));
    }
    return points;
}

// --- Line art: black ink on white paper ------------------------------------------

SceneDrawing LineArt(uint32_t seed, int32_t size) {
    // Each kind adds its own number, 1 to 7, to sixteen times the seed, so two kinds drawn with
    // the same seed do not share a sequence.
    Random random(seed * 16 + 1);
    SceneDrawing d;
    Scene& s = d.scene;
    // Positions scale with the picture, but many stroke widths below are plain pixels, so that
    // thin lines stay thin at any size.
    const double k = size / 256.0;
    const Rgb ink{22, 22, 30};
    Background(s, size, FlatPaint({252, 250, 244}));
    // A star of spokes in every direction.
    const Point star{70 * k + random.Uniform(-4, 4), 68 * k + random.Uniform(-4, 4)};
    // Up to pi / 20, or 9 degrees, is just the gap between two of the 40 spokes; turning further
    // would only repeat the same star.
    const double turn = random.Uniform(0, kPi / 20);
    for (int32_t i = 0; i < 40; ++i) {
        const double a = turn + 2 * kPi * i / 40;
        // At size 256 the spokes lie about 1.6 pixels apart at their inner ends and 9.1 at their
        // outer ends, so one star covers many line spacings.
        Add(s, CapsuleOf(Polar(star, 10 * k, a), Polar(star, 58 * k, a), random.Uniform(0.5, 1.5)), FlatPaint(ink));
    }
    // Rings of several widths.
    const Point rings{190 * k + random.Uniform(-4, 4), 66 * k + random.Uniform(-4, 4)};
    for (double r : {16.0, 34.0, 52.0}) {
        const double w = random.Uniform(0.6, 1.6);
        const double radius = (r + random.Uniform(-2, 2)) * k;
        // `w` is half the stroke, laid on both sides of the radius: radius 34 and w 1 give a ring
        // from 33 to 35.
        Add(s, RingOf(rings, radius - w, radius + w), FlatPaint(ink));
    }
    Add(s, CircleOf(rings, 6 * k), FlatPaint(ink));
    // Free curves.
    for (int32_t i = 0; i < 6; ++i) {
        // Each call draws a new point in the lower left part, so the four control points of a
        // curve are unrelated.
        const auto p = [&] { return Point{random.Uniform(8, 124) * k, random.Uniform(136, 250) * k}; };
        AddCurve(s, p(), p(), p(), p(), random.Uniform(0.6, 1.7), ink);
    }
    // Nearly level lines above nearly upright ones.
    const double levelSign = random.Next() % 2 ? 1 : -1;
    for (int32_t i = 0; i < 6; ++i) {
        // The slopes grow from about 1.5 to 9 degrees. They share one sign, drawn before the loop,
        // so the lines all lean the same way.
        const double a = (1.5 + 1.5 * i + random.Uniform(-0.5, 0.5)) * kPi / 180 * levelSign;
        const double y = (142 + 8.5 * i) * k + random.Uniform(0, 1), length = 106 * k;
        Add(s, CapsuleOf({142 * k, y}, {142 * k + length * std::cos(a), y + length * std::sin(a)},
                         random.Uniform(0.6, 1.1)),
            FlatPaint(ink));
    }
    for (int32_t i = 0; i < 8; ++i) {
        // Measured from the upright, which is why x takes the sine and y the cosine below. Unlike
        // the level lines, each of these draws its own sign.
        const double a = (2.0 + 1.0 * i + random.Uniform(-0.4, 0.4)) * kPi / 180 * (random.Next() % 2 ? 1 : -1);
        const double x = (146 + 13 * i) * k + random.Uniform(0, 1), length = 48 * k;
        Add(s, CapsuleOf({x, 200 * k}, {x + length * std::sin(a), 200 * k + length * std::cos(a)},
                         random.Uniform(0.6, 1.1)),
            FlatPaint(ink));
    }
    // Takes units of the 256 layout and cuts down to whole pixels. The name stays empty until it
    // is set below.
    const auto box = [&](double x, double y, double w, double h) {
        return Region{"", static_cast<int32_t>(x * k), static_cast<int32_t>(y * k), static_cast<int32_t>(w * k),
                      static_cast<int32_t>(h * k)};
    };
    Region level = box(136, 134, 118, 62), upright = box(136, 196, 118, 58);
    level.name = "nearly level lines";
    upright.name = "nearly upright lines";
    d.regions = {level, upright};
    return d;
}

// --- Cel shading: flat colours, dark outlines, a shadow tone -------------------

SceneDrawing Cel(uint32_t seed, int32_t size) {
    Random random(seed * 16 + 2);
    SceneDrawing d;
    Scene& s = d.scene;
    const double k = size / 256.0, S = size;
    const Rgb outline{38, 28, 48};
    Background(s, size, FlatPaint({140, 196, 232}));
    // The outline starts and ends beyond the picture's sides and bottom, so only the wavy top is
    // visible. The seed shifts the phase of the wave.
    std::vector<Point> hill{{-1, S + 1}, {-1, 168 * k}};
    for (int32_t i = 0; i <= 8; ++i) hill.push_back({S * i / 8, (160 + 10 * std::sin(i * 0.9 + seed)) * k});
    hill.push_back({S + 1, S + 1});
    Add(s, PolygonOf(hill), FlatPaint({112, 170, 84}));
    const Rgb fills[] = {{240, 200, 160}, {220, 70, 60}, {245, 210, 70}, {150, 100, 190}, {245, 245, 245}};
    // Outlined bodies with a shadow tone and a highlight, on a 3 x 2 grid.
    for (int32_t cell = 0; cell < 6; ++cell) {
        // The remainder gives the column and the quotient the row: cell 4 is column 1, row 1,
        // centred near (128, 182) at size 256.
        const Point c{(44 + 84 * (cell % 3) + random.Uniform(-6, 6)) * k,
                      (62 + 120 * (cell / 3) + random.Uniform(-6, 6)) * k};
        const Rgb fill = fills[random.Between(0, 4)];
        const double line = random.Uniform(1.4, 2.2);
        if (cell == 4) {
            // A flag of two colours of nearly equal brightness.
            const double a = random.Uniform(-0.3, 0.3);
            // Turns an offset from the cell's centre by the angle a, so that the frame and the
            // stripes tilt together.
            const auto corner = [&](double u, double v) {
                return Point{c.x + u * std::cos(a) - v * std::sin(a), c.y + u * std::sin(a) + v * std::cos(a)};
            };
            const double w = 30 * k, h = 20 * k;
            Add(s, PolygonOf({corner(-w - line, -h - line), corner(w + line, -h - line), corner(w + line, h + line),
                              corner(-w - line, h + line)}),
                FlatPaint(outline));
            // Stripes run red, green, red. At size 256 their limits are -20, -6.7, 6.7 and 20, and
            // neighbours use the same limit, which leaves no gap.
            for (int32_t stripe = 0; stripe < 3; ++stripe) {
                const double v0 = -h + 2 * h * stripe / 3, v1 = -h + 2 * h * (stripe + 1) / 3;
                Add(s, PolygonOf({corner(-w, v0), corner(w, v0), corner(w, v1), corner(-w, v1)}),
                    FlatPaint(stripe % 2 ? Rgb{60, 125, 60} : Rgb{200, 60, 60}));
            }
            continue;
        }
        Geometry body, rim;
        if (cell % 2 == 0) {
            const double rx = random.Uniform(24, 34) * k, ry = random.Uniform(18, 32) * k, a = random.Uniform(0, kPi);
            body = EllipseOf(c, rx, ry, a);
            // The outline is a larger copy beneath the body, not a stroke: what shows around the
            // body is the line.
            rim = EllipseOf(c, rx + line, ry + line, a);
        } else {
            const int32_t corners = random.Between(3, 6);
            const double r = random.Uniform(26, 34) * k, turn = random.Uniform(0, kPi);
            body = PolygonOf(RegularPolygon(c, r, corners, turn));
            // Moving the sides out by `line` moves the corners further, by line / cos(pi /
            // corners). For a triangle the cosine is 0.5, so a line of 2 needs 4 more at the
            // corners.
            rim = PolygonOf(RegularPolygon(c, r + line / std::cos(kPi / corners), corners, turn));
        }
        Add(s, rim, FlatPaint(outline));
        Add(s, body, FlatPaint(fill));
        // The shadow: the body's own outline, moved towards the lower right.
        const double dx = random.Uniform(8, 14) * k, dy = random.Uniform(6, 12) * k;
        // In spite of its name, `shadow` is the lit disc, moved to the upper left, and `lit` is
        // the body that clips it. The body is first covered with the dark tone, then the disc
        // restores the full colour, leaving a dark crescent at the lower right.
        Geometry shadow = EllipseOf({c.x - dx, c.y - dy}, 36 * k, 34 * k);
        Geometry lit = body;
        // Everything of the body outside the lit disc is in shadow.
        Shape dark;
        dark.geometry = body;
        dark.paint = FlatPaint(Scaled(fill, 0.72));
        s.shapes.push_back(dark);
        AddClipped(s, shadow, lit, FlatPaint(fill));
        // A highlight between the body's centre and the disc's upper left, clipped so that it
        // cannot spill over a narrow body's outline.
        AddClipped(s, EllipseOf({c.x - 0.5 * dx, c.y - 0.9 * dy}, 6 * k, 4 * k, 0.5), body,
                   FlatPaint(Scaled(fill, 1.12)));
        // Only the first body gives a region, a square of 80 layout units around its centre.
        if (cell == 0) {
            Region region{"shading", static_cast<int32_t>(c.x - 40 * k), static_cast<int32_t>(c.y - 40 * k),
                          static_cast<int32_t>(80 * k), static_cast<int32_t>(80 * k)};
            d.regions.push_back(region);
        }
    }
    return d;
}

// --- Pixel art: smooth shapes in a few colours, sampled once per 3 x 3 block ---

SceneDrawing PixelArt(uint32_t seed, int32_t size) {
    Random random(seed * 16 + 3);
    SceneDrawing d;
    // Makes RenderScene take one input sample for each block of 3 x 3 pixels, while the truth
    // keeps its fine sampling.
    d.inputBlock = 3;
    Scene& s = d.scene;
    const double k = size / 256.0, S = size;
    const Rgb outline{12, 12, 24};
    // Comes to 1.5, so the 2 x line used for most outlines is 3 pixels, the width of one block.
    const double line = 1.5 * d.inputBlock / 3.0;
    Background(s, size, FlatPaint({24, 28, 64}));
    // Hills with slopes of about 30, 45 and 60 degrees.
    std::vector<Point> ground{{-1, S + 1}, {-1, 200 * k}};
    double x = 0, y = 200 * k;
    // A slope of 0.58 is about the tangent of 30 degrees and 1.73 that of 60. Positive slopes
    // climb, since y is reduced. The clamp below can flatten a slope that would leave the band
    // from 150 to 240.
    for (double slope : {0.58, -1.0, 1.73, -0.58, 1.0, -1.73}) {
        const double run = random.Uniform(18, 30) * k;
        x += run;
        y = std::clamp(y - slope * run, 150 * k, 240 * k);
        ground.push_back({x, y});
    }
    // The six runs add up to at most 180 layout units, so the last height runs level from there to
    // the right side.
    ground.push_back({S + 1, y});
    ground.push_back({S + 1, S + 1});
    std::vector<Point> rim = ground;
    // The same outline raised by 3 pixels and painted first leaves a dark band along the top of
    // the ground.
    for (Point& p : rim) p.y -= 2 * line;
    Add(s, PolygonOf(rim), FlatPaint(outline));
    Add(s, PolygonOf(ground), FlatPaint({60, 150, 70}));
    // The larger shape has to go in first, or it would hide the fill.
    const auto outlined = [&](Geometry shape, Geometry around, Rgb fill) {
        Add(s, std::move(around), FlatPaint(outline));
        Add(s, std::move(shape), FlatPaint(fill));
    };
    const auto jitter = [&](double cx, double cy) {
        return Point{(cx + random.Uniform(-6, 6)) * k, (cy + random.Uniform(-6, 6)) * k};
    };
    // A coin, a gem, a heart, a star, a mushroom and a sword.
    Point c = jitter(40, 40);
    outlined(CircleOf(c, 17 * k), CircleOf(c, 17 * k + 2 * line), {250, 200, 40});
    Add(s, EllipseOf(c, 5 * k, 11 * k), FlatPaint({200, 140, 20}));
    c = jitter(124, 40);
    const double turn = random.Uniform(0.2, 0.6);
    outlined(PolygonOf(RegularPolygon(c, 20 * k, 4, turn)), PolygonOf(RegularPolygon(c, 20 * k + 3 * line, 4, turn)),
             {80, 220, 230});
    c = jitter(208, 44);
    // The heart is two discs and a triangle. All three go down enlarged in the outline colour
    // before any is filled; outlining them one by one would leave dark lines across the middle.
    for (int32_t pass = 0; pass < 2; ++pass) {
        const double grow = pass == 0 ? 2 * line : 0;
        const Rgb colour = pass == 0 ? outline : Rgb{230, 50, 70};
        Add(s, CircleOf({c.x - 10 * k, c.y - 6 * k}, 11 * k + grow), FlatPaint(colour));
        Add(s, CircleOf({c.x + 10 * k, c.y - 6 * k}, 11 * k + grow), FlatPaint(colour));
        Add(s, PolygonOf({{c.x - 20.6 * k - grow, c.y - 2 * k}, {c.x + 20.6 * k + grow, c.y - 2 * k},
                          {c.x, c.y + 22 * k + 1.4 * grow}}),
            FlatPaint(colour));
    }
    c = jitter(44, 124);
    const double spin = random.Uniform(0, 1);
    // The outer radius grows by more than the inner one, because the points are sharper and need
    // more to keep a visible outline.
    outlined(PolygonOf(RegularPolygon(c, 24 * k, 5, spin, 10 * k)),
             PolygonOf(RegularPolygon(c, 24 * k + 3 * line, 5, spin, 10 * k + 2 * line)), {255, 230, 90});
    c = jitter(128, 124);
    outlined(RectangleOf(c.x - 7 * k, c.y, c.x + 7 * k, c.y + 20 * k),
             RectangleOf(c.x - 7 * k - 2 * line, c.y - 2 * line, c.x + 7 * k + 2 * line, c.y + 20 * k + 2 * line),
             {240, 230, 210});
    // The cap is the upper half of an ellipse, cut by its clip. The rim's clip reaches 3 pixels
    // lower than the fill's, which gives the flat underside its outline too.
    Shape capRim;
    capRim.geometry = EllipseOf(c, 24 * k + 2 * line, 16 * k + 2 * line);
    capRim.clipped = true;
    capRim.clip = RectangleOf(0, 0, S, c.y + 2 * line);
    capRim.paint = FlatPaint(outline);
    s.shapes.push_back(capRim);
    AddClipped(s, EllipseOf(c, 24 * k, 16 * k), RectangleOf(0, 0, S, c.y), FlatPaint({210, 40, 40}));
    Add(s, CircleOf({c.x - 9 * k, c.y - 7 * k}, 4 * k), FlatPaint({250, 250, 250}));
    Add(s, CircleOf({c.x + 8 * k, c.y - 9 * k}, 3.5 * k), FlatPaint({250, 250, 250}));
    c = jitter(206, 128);
    const double a = random.Uniform(0.6, 1.0);
    // The tip lies up and to the right, at angle -a, and adding pi puts the hilt on the opposite
    // side, so the blade runs through c.
    const Point tip = Polar(c, 30 * k, -a), hilt = Polar(c, 24 * k, kPi - a);
    Add(s, CapsuleOf(tip, hilt, 4.5 * k + 2 * line), FlatPaint(outline));
    Add(s, CapsuleOf(tip, hilt, 4.5 * k), FlatPaint({190, 195, 210}));
    // The guard crosses the blade at a right angle, reaching 10 layout units to either side of the
    // hilt.
    Add(s, CapsuleOf(Polar(hilt, 10 * k, -a + kPi / 2), Polar(hilt, 10 * k, -a - kPi / 2), 3 * k),
        FlatPaint({150, 90, 40}));
    return d;
}

// --- Text: lines of letters at several sizes, dark on light and light on dark ---

std::string RandomLine(Random& random, int32_t letters) {
    const std::string_view characters = FontCharacters();
    std::string line;
    while (static_cast<int32_t>(line.size()) < letters) {
        const int32_t word = random.Between(2, 7);
        for (int32_t i = 0; i < word && static_cast<int32_t>(line.size()) < letters; ++i) {
            // Letters far more often than digits.
            const int32_t pick = random.Between(0, 29) < 27 ? random.Between(0, 25)
                                                             : random.Between(26, static_cast<int32_t>(characters.size()) - 1);
            line += characters[static_cast<size_t>(pick)];
        }
        line += ' ';
    }
    return line;
}

SceneDrawing Text(uint32_t seed, int32_t size) {
    Random random(seed * 16 + 4);
    SceneDrawing d;
    Scene& s = d.scene;
    const double k = size / 256.0, S = size;
    Background(s, size, FlatPaint({246, 244, 236}));
    Add(s, RectangleOf(-1, S / 2, S + 1, S + 1), FlatPaint({26, 30, 46}));
    const double caps[] = {5, 6.5, 8, 10, 13, 17};
    for (int32_t half = 0; half < 2; ++half) {
        const Rgb ink = half == 0 ? Rgb{28, 28, 34} : Rgb{236, 236, 226};
        // Each half starts 5 layout units below its own top, plus a fraction of a pixel, so that
        // the letters do not line up with the pixel rows in the same way for every seed.
        double y = half * S / 2 + 5 * k + random.Uniform(0, 1);
        double fineEnd = y;
        for (int32_t line = 0; line < 6; ++line) {
            const double cap = caps[line] * k, unit = cap / 6;
            // Keeps strokes at least one pixel wide. A cap height of 5 would give 0.375 and is
            // raised to 0.5, while 17 gives 1.275.
            const double halfWidth = std::max(0.5, 0.075 * cap);
            // Only the fourth line is slanted.
            const double slant = line == 3 ? 0.22 : 0.0;
            // Fits whole letters between margins of 4 pixels and takes one off, which leaves room
            // for the extra space RandomLine may add.
            const int32_t letters = static_cast<int32_t>((S - 8) / (kGlyphAdvanceUnits * unit)) - 1;
            const Point origin{4 + random.Uniform(0, 1), y};
            for (Geometry& stroke : TextStrokes(RandomLine(random, letters), origin, unit, halfWidth, slant)) {
                Add(s, std::move(stroke), FlatPaint(ink));
            }
            // At size 256 the six lines take about 95 pixels together, which fits in a half of
            // 128.
            y += cap * 1.45 + 2 * halfWidth;
            // Marks where the fourth line starts, so that the region covers just the three
            // smallest sizes.
            if (line == 2) fineEnd = y;
        }
        Region fine{half == 0 ? "fine print, dark on light" : "fine print, light on dark", 0,
                    static_cast<int32_t>(half * S / 2), size, static_cast<int32_t>(fineEnd - half * S / 2)};
        d.regions.push_back(fine);
    }
    return d;
}

// --- Technical drawing: thin lines, most of them along the rows and columns ---

SceneDrawing Cad(uint32_t seed, int32_t size) {
    Random random(seed * 16 + 5);
    SceneDrawing d;
    Scene& s = d.scene;
    const double k = size / 256.0;
    const Rgb ink{30, 40, 80};
    const Paint pen = FlatPaint(ink);
    Background(s, size, FlatPaint({250, 250, 252}));
    // Lines along the rows and columns sit on pixel centres, one pixel wide,
    // as a drawing program puts them: the input is then the truth there.
    const auto level = [&](int32_t x0, int32_t x1, int32_t y) {
        Add(s, RectangleOf(x0, y, x1 + 1, y + 1), pen);
    };
    const auto upright = [&](int32_t x, int32_t y0, int32_t y1) {
        Add(s, RectangleOf(x, y0, x + 1, y1 + 1), pen);
    };
    const auto frame = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        level(x0, x1, y0);
        level(x0, x1, y1);
        upright(x0, y0, y1);
        upright(x1, y0, y1);
    };
    const int32_t n = size;
    // Leaves three empty pixels on every side: 0 to 2 before the frame, and n - 3 to n - 1 after
    // it.
    frame(3, 3, n - 4, n - 4);
    // A plan of rooms in the top left: rows and columns only.
    const int32_t px0 = 12, py0 = 12, px1 = static_cast<int32_t>(120 * k), py1 = static_cast<int32_t>(104 * k);
    frame(px0, py0, px1, py1);
    const int32_t split = random.Between(static_cast<int32_t>(50 * k), static_cast<int32_t>(70 * k));
    upright(split, py0, py1);
    level(px0, split, random.Between(static_cast<int32_t>(40 * k), static_cast<int32_t>(70 * k)));
    level(split, px1, random.Between(static_cast<int32_t>(30 * k), static_cast<int32_t>(60 * k)));
    for (int32_t i = 0; i < 4; ++i) {
        // The limits keep each small box inside the plan: x is at most px1 - 16 and the width at
        // most 14, which ends at px1 - 2. In the same way the lowest row is py1 - 3.
        const int32_t x = random.Between(px0 + 6, px1 - 16), y = random.Between(py0 + 6, py1 - 12);
        frame(x, y, x + random.Between(6, 14), y + random.Between(4, 9));
    }
    // Circles with centre marks, top right.
    const Point hub{190 * k + random.Uniform(-3, 3), 60 * k + random.Uniform(-3, 3)};
    for (double r : {12.0, 26.0, 40.0}) Add(s, RingOf(hub, r * k - 0.5, r * k + 0.5), pen);
    // Cut down to whole pixels, so that the centre marks follow a row and a column, while the
    // circles keep their fractional centre.
    const int32_t hubX = static_cast<int32_t>(hub.x), hubY = static_cast<int32_t>(hub.y), reach = static_cast<int32_t>(48 * k);
    level(hubX - reach, hubX + reach, hubY);
    upright(hubX, hubY - reach, hubY + reach);
    // Lines at many angles from one corner, bottom left, some of them hairlines.
    const Point corner{14 * k, 242 * k};
    for (int32_t i = 1; i < 12; ++i) {
        // Negative angles point up and to the right. They run from about 7.5 to 82.5 degrees, and
        // every third line is 0.64 pixels wide instead of 1.
        const double a = -(i * 7.5 + random.Uniform(-2, 2)) * kPi / 180;
        Add(s, CapsuleOf(corner, Polar(corner, 110 * k, a), i % 3 == 0 ? 0.32 : 0.5), pen);
    }
    // A hatched section, bottom right.
    const double hx0 = 150 * k, hy0 = 150 * k, hx1 = 236 * k, hy1 = 236 * k;
    frame(static_cast<int32_t>(hx0), static_cast<int32_t>(hy0), static_cast<int32_t>(hx1), static_cast<int32_t>(hy1));
    const double spacing = random.Uniform(5.5, 7.5);
    // The hatching climbs at 45 degrees, each line moving right by the section's height. Starting
    // one full height to the left lets the first lines cross the upper left corner. A spacing of 7
    // along the row is about 4.9 between the lines.
    for (double t = -(hy1 - hy0); t < hx1 - hx0; t += spacing) {
        // The clip starts one pixel in, so that the hatching does not paint over the left and top
        // sides of the frame.
        AddClipped(s, CapsuleOf({hx0 + t, hy1}, {hx0 + t + (hy1 - hy0), hy0}, 0.45),
                   RectangleOf(hx0 + 1, hy0 + 1, hx1, hy1), pen);
    }
    // A dimension line with arrowheads across the top of the section.
    const double dy = hy0 - 10 * k;
    Add(s, CapsuleOf({hx0, dy}, {hx1, dy}, 0.4), pen);
    Add(s, PolygonOf({{hx0, dy}, {hx0 + 7, dy - 2.2}, {hx0 + 7, dy + 2.2}}), pen);
    Add(s, PolygonOf({{hx1, dy}, {hx1 - 7, dy - 2.2}, {hx1 - 7, dy + 2.2}}), pen);
    // Covers two pixels beyond the plan on each side: from px0 - 2 to px1 + 2, both included, is
    // px1 - px0 + 5 columns.
    d.regions = {Region{"rows and columns", px0 - 2, py0 - 2, px1 - px0 + 5, py1 - py0 + 5}};
    return d;
}

// --- Photo: soft gradients and texture, a few hard edges ---------------------------

SceneDrawing Photo(uint32_t seed, int32_t size) {
    Random random(seed * 16 + 6);
    SceneDrawing d;
    Scene& s = d.scene;
    const double k = size / 256.0, S = size;
    // The blend ends at the horizon, at 150 layout units; below that the sky keeps its second
    // colour until the ground covers it.
    Paint sky = LinearPaint({110, 150, 205}, {205, 215, 228}, {0, 0}, {0, 150 * k});
    sky.grain = 2;
    sky.textureSeed = seed * 7 + 1;
    Background(s, size, sky);
    for (int32_t i = 0; i < 5; ++i) {
        const Point c{random.Uniform(0, S), random.Uniform(10, 90) * k};
        AddSoft(s, EllipseOf(c, random.Uniform(20, 40) * k, random.Uniform(8, 16) * k), FlatPaint({236, 238, 242}),
                random.Uniform(6, 12) * k);
    }
    // Ground: a soft horizon over textured grass.
    Paint grass = LinearPaint({92, 118, 58}, {126, 140, 78}, {0, 150 * k}, {0, S});
    grass.texture = 28;
    grass.textureScale = 16 * k;
    grass.textureSeed = seed * 7 + 2;
    grass.grain = 10;
    Shape ground;
    // A polygon cannot fade, so the ground is a huge capsule. Its centre line at 560 less a half
    // width of 410 puts a straight upper side at 150, and the round ends lie far outside the
    // picture.
    ground.geometry = CapsuleOf({-400 * k, 560 * k}, {S + 400 * k, 560 * k}, 560 * k - 150 * k);
    ground.paint = grass;
    ground.soft = 3 * k;
    s.shapes.push_back(ground);
    for (int32_t i = 0; i < 4; ++i) {
        Paint bush = FlatPaint({52 + random.Uniform(-8, 8), 88 + random.Uniform(-10, 10), 44});
        bush.texture = 14;
        bush.textureScale = 12 * k;
        bush.textureSeed = seed * 7 + 3 + static_cast<uint32_t>(i);
        bush.grain = 6;
        AddSoft(s, EllipseOf({random.Uniform(0, S), random.Uniform(150, 175) * k}, random.Uniform(14, 24) * k,
                             random.Uniform(8, 12) * k),
                bush, random.Uniform(3, 6) * k);
    }
    // A house: walls, a sloping roof, and a window, all hard-edged.
    const double hx = (150 + random.Uniform(-10, 10)) * k, hy = (150 + random.Uniform(0, 1)) * k;
    const double hw = (76 + random.Uniform(0, 1)) * k, hh = (52 + random.Uniform(0, 1)) * k;
    Paint wall = FlatPaint({178, 160, 138});
    wall.texture = 7;
    wall.textureScale = 12 * k;
    wall.textureSeed = seed * 7 + 8;
    wall.grain = 5;
    const double lean = random.Uniform(-0.03, 0.03);
    // Measures from the house's lower left corner with y upwards. `lean` shifts points sideways in
    // proportion to their height, so walls, roof and window slant together: 0.03 at height 52 is
    // about 1.6.
    const auto at = [&](double x, double y) { return Point{hx + x + lean * y, hy - y}; };
    Add(s, PolygonOf({at(0, 0), at(hw, 0), at(hw, hh), at(0, hh)}), wall);
    Paint roof = FlatPaint({120, 52, 40});
    roof.texture = 8;
    roof.textureScale = 12 * k;
    roof.textureSeed = seed * 7 + 9;
    // The eaves stand out 8 layout units on both sides, and the ridge lies between 40 and 60
    // percent of the width, so the two slopes usually differ.
    Add(s, PolygonOf({at(-8 * k, hh), at(hw + 8 * k, hh), at(hw * random.Uniform(0.4, 0.6), hh + 34 * k)}), roof);
    const double wx = random.Uniform(10, 14) * k, wy = random.Uniform(16, 20) * k;
    Add(s, PolygonOf({at(wx, wy), at(wx + 20 * k, wy), at(wx + 20 * k, wy + 20 * k), at(wx, wy + 20 * k)}),
        FlatPaint({50, 58, 74}));
    // A pole, slightly off upright, and a round sign.
    const double poleX = random.Uniform(40, 90) * k, tilt = random.Uniform(-0.06, 0.06);
    Add(s, CapsuleOf({poleX, 246 * k}, {poleX + tilt * 120 * k, 126 * k}, 1.2 * k), FlatPaint({44, 40, 38}));
    // Uses the same sideways shift as the top of the pole. The disc reaches down to 129 and the
    // pole up to 126, so they overlap whatever the tilt.
    Add(s, CircleOf({poleX + tilt * 120 * k, 118 * k}, 11 * k), FlatPaint({196, 40, 36}));
    // Grass only: right of the pole and below the bushes.
    d.regions = {Region{"texture", static_cast<int32_t>(poleX + 12 * k), static_cast<int32_t>(186 * k),
                        static_cast<int32_t>(40 * k), static_cast<int32_t>(64 * k)}};
    return d;
}

// --- Render: shaded solids, a chequered floor in perspective --------------------------

SceneDrawing Render(uint32_t seed, int32_t size) {
    Random random(seed * 16 + 7);
    SceneDrawing d;
    Scene& s = d.scene;
    const double k = size / 256.0, S = size;
    Background(s, size, LinearPaint({40, 44, 70}, {120, 130, 160}, {0, 0}, {0, 140 * k}));
    // The floor: tiles of a plane seen from above its horizon.
    const double horizon = 120 * k, f = 90 * k, height = 1.0, shift = random.Uniform(0, 1);
    const double swing = random.Uniform(-0.35, 0.35);
    // Turns the floor by `swing`, then divides by depth. Without a turn at size 256, depth 1 lands
    // on row 120 + 90 = 210 and depth 2 on 165, closing in on the horizon at 120.
    const auto project = [&](double x, double z) {
        const double xr = x * std::cos(swing) - z * std::sin(swing), zr = x * std::sin(swing) + z * std::cos(swing);
        return Point{S / 2 + xr * f / zr, horizon + height * f / zr};
    };
    for (int32_t row = 0; row < 14; ++row) {
        for (int32_t column = -12; column < 12; ++column) {
            // `shift` slides the whole floor by up to one tile in depth, so the rows of tiles fall
            // differently for each seed.
            const double z0 = 0.7 + row * 0.45 + shift * 0.45, z1 = z0 + 0.45;
            const double x0 = column * 0.45, x1 = x0 + 0.45;
            // Compared with zero and not with 1, because the remainder is -1 for odd negative sums
            // and columns start at -12.
            const bool dark = (row + column) % 2 != 0;
            Add(s, PolygonOf({project(x0, z0), project(x1, z0), project(x1, z1), project(x0, z1)}),
                FlatPaint(dark ? Rgb{72, 72, 84} : Rgb{206, 204, 198}));
        }
    }
    // Spheres lit from the upper left.
    for (int32_t i = 0; i < 3; ++i) {
        const Point c{(50 + 78 * i + random.Uniform(-8, 8)) * k, (150 + random.Uniform(-10, 20)) * k};
        const double r = random.Uniform(18, 30) * k;
        const Rgb hue = i == 0 ? Rgb{220, 80, 70} : i == 1 ? Rgb{90, 170, 220} : Rgb{230, 200, 90};
        // The bright point is about 0.57 r from the centre, so the far rim is 1.57 r away. The
        // blend ends at 1.5 r, so the sphere reaches its darkest tone just before that rim.
        Add(s, CircleOf(c, r), RadialPaint(Scaled(hue, 1.15), Scaled(hue, 0.35), {c.x - 0.4 * r, c.y - 0.4 * r},
                                           1.5 * r));
    }
    // A box: three faces in three shades.
    const Point b{(196 + random.Uniform(-10, 10)) * k, 70 * k};
    const double w = 30 * k, h = 24 * k, dx = 16 * k, dy = 10 * k;
    // The three faces use the same corner points where they meet, so no background shows between
    // them; a change to one corner must be made in each face that has it.
    Add(s, PolygonOf({{b.x - w, b.y}, {b.x, b.y + dy}, {b.x, b.y + dy + h}, {b.x - w, b.y + h}}),
        LinearPaint({150, 150, 170}, {110, 110, 130}, {b.x - w, b.y}, {b.x, b.y + h}));
    Add(s, PolygonOf({{b.x, b.y + dy}, {b.x + dx, b.y}, {b.x + dx, b.y + h}, {b.x, b.y + dy + h}}),
        FlatPaint({84, 84, 104}));
    Add(s, PolygonOf({{b.x - w, b.y}, {b.x - w + dx, b.y - dy}, {b.x + dx, b.y}, {b.x, b.y + dy}}),
        FlatPaint({200, 200, 214}));
    // An antenna: a thin slanting rod.
    const Point foot{(40 + random.Uniform(-6, 6)) * k, 96 * k};
    // 1.6 pixels wide at any picture size, unlike the solids around it.
    Add(s, CapsuleOf(foot, {foot.x + random.Uniform(8, 20) * k, 20 * k}, 0.8), FlatPaint({220, 220, 230}));
    d.regions = {Region{"floor", 0, static_cast<int32_t>(190 * k), size, size - static_cast<int32_t>(190 * k)}};
    return d;
}

// Rounds halves up, so 127.5 becomes 128. Limiting before the cast matters, because texture and
// grain can push a level out of range and such a conversion is undefined.
uint8_t Level(double value) {
    const double rounded = std::floor(value + 0.5);
    return static_cast<uint8_t>(std::clamp(rounded, 0.0, 255.0));
}

}  // namespace

// Built on the first call and kept for the whole run, so references to it stay valid.
const std::vector<KindInfo>& Kinds() {
    static const std::vector<KindInfo> kinds = {
        {Kind::LineArt, "line art", "black strokes on white: a star of lines, rings, free curves, nearly level and upright lines"},
        {Kind::Cel, "cel", "flat colours with dark outlines and a shadow tone, a flag of two colours of equal brightness"},
        {Kind::PixelArt, "pixel art", "smooth shapes in a few colours, drawn at a third of the size and repeated 3x3"},
        {Kind::Text, "text", "capitals with cap heights from 5 to 17 pixels, dark on light above, light on dark below"},
        {Kind::Cad, "cad", "one-pixel lines along the rows and columns, circles, lines at many angles, hairlines, hatching"},
        {Kind::Photo, "photo", "a sky gradient with soft clouds, textured grass, a house, a pole and a sign"},
        {Kind::Render, "render", "shaded spheres, a box and a chequered floor in perspective"},
    };
    return kinds;
}

SceneDrawing DrawScene(Kind kind, uint32_t seed, int32_t size) {
    SceneDrawing drawing;
    switch (kind) {
        case Kind::LineArt: drawing = LineArt(seed, size); break;
        case Kind::Cel: drawing = Cel(seed, size); break;
        case Kind::PixelArt: drawing = PixelArt(seed, size); break;
        case Kind::Text: drawing = Text(seed, size); break;
        case Kind::Cad: drawing = Cad(seed, size); break;
        case Kind::Photo: drawing = Photo(seed, size); break;
        case Kind::Render: drawing = Render(seed, size); break;
    }
    // The drawing functions leave both at zero, so this has to come after the switch, which
    // replaces the whole drawing.
    drawing.scene.width = size;
    drawing.scene.height = size;
    return drawing;
}

// Samples the same shapes twice: n x n times per pixel for the truth and the mask, then once per
// block for the input.
TestScene RenderScene(const SceneDrawing& drawing, const char* kind) {
    const Scene& scene = drawing.scene;
    const int32_t w = scene.width, h = scene.height, n = kSupersampling;
    TestScene out;
    out.kind = kind;
    out.regions = drawing.regions;
    out.truth = BlankPicture(w, h, 0, 0, 0);
    out.input = BlankPicture(w, h, 0, 0, 0);
    out.edges.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        // Works on one row of pixels at a time, so only n rows of fine samples are in memory and
        // not the whole enlarged picture.
        const Samples band = SampleRows(scene, 1.0 / n, w * n, y * n, (y + 1) * n);
        for (int32_t x = 0; x < w; ++x) {
            double sum[3] = {0, 0, 0};
            // The pixel's upper left sample is the reference. The mask compares shape numbers and
            // not colours, so two shapes of equal colour still mark an edge where they meet.
            const int32_t first = band.owner[static_cast<size_t>(x * n)];
            bool mixed = false;
            for (int32_t j = 0; j < n; ++j) {
                for (int32_t i = 0; i < n; ++i) {
                    const size_t at = static_cast<size_t>(j) * static_cast<size_t>(w * n) + static_cast<size_t>(x * n + i);
                    for (int32_t c = 0; c < 3; ++c) sum[c] += band.rgb[at * 3 + static_cast<size_t>(c)];
                    mixed = mixed || band.owner[at] != first;
                }
            }
            const size_t pixel = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            // Averages the unrounded samples and rounds once at the end, so no rounding errors add
            // up.
            for (int32_t c = 0; c < 3; ++c) out.truth.rgb[pixel * 3 + static_cast<size_t>(c)] = Level(sum[c] / (n * n));
            out.edges[pixel] = mixed ? 1 : 0;
        }
    }
    const int32_t block = drawing.inputBlock;
    // Rounds up so that the last pixels are covered: 256 pixels in blocks of 3 need 86 columns,
    // the last of which supplies a single pixel.
    const int32_t columns = (w + block - 1) / block, rows = (h + block - 1) / block;
    // The step is the block size, so a sample falls in the middle of its block: 1.5 for the first
    // block of 3, the centre of pixel 1. With a block of 1 it is the pixel's own centre.
    const Samples coarse = SampleRows(scene, block, columns, 0, rows);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Whole-number division sends all pixels of a block to the same sample, which repeats
            // it 3 x 3 for pixel art.
            const size_t from = (static_cast<size_t>(y / block) * static_cast<size_t>(columns) + static_cast<size_t>(x / block)) * 3;
            const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
            for (size_t c = 0; c < 3; ++c) out.input.rgb[to + c] = Level(coarse.rgb[from + c]);
        }
    }
    return out;
}

Picture BlankPicture(int32_t width, int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    // Width and height must be set first, since the pixel count is taken from the picture itself.
    picture.rgb.resize(picture.Pixels() * 3);
    for (size_t i = 0; i < picture.rgb.size(); i += 3) {
        picture.rgb[i] = r;
        picture.rgb[i + 1] = g;
        picture.rgb[i + 2] = b;
    }
    return picture;
}

// Returns the first region of that name, or null if there is none. The pointer leads into the
// scene's own list, so it lasts only while that list is alive and unchanged.
const Region* FindRegion(const TestScene& scene, const std::string& name) {
    for (const Region& region : scene.regions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

}  // namespace morvinta::quality
