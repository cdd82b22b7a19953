/*
 * Tests pieces of tuning advice by running the filter on the scene where each symptom shows. A
 * block in CheckAdvice picks a scene, and often a mask for part of it, filters the input at
 * several settings and measures either how much the pixels changed or how close the result is to
 * the truth. It writes the measurements into one line of text, keeps those that decide the
 * verdict, and appends a row with symptom, remedy, place, figures and verdict. The blocks share
 * only the scenes and the list of rows, so they can be read singly, and their order is the order
 * of the rows.
 */
#include "advice.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "filter_run.h"
#include "metrics.h"
#include "report.h"
#include "scenes.h"

namespace morvinta::quality {
namespace {

// The kind's value serves as the index, so the scenes must be listed in the order of the enum,
// with none left out before the one wanted.
const TestScene& SceneOf(const std::vector<TestScene>& scenes, Kind kind) { return scenes[static_cast<size_t>(kind)]; }

// Starts from the filter's defaults, so a trial differs from them only in what the callback sets.
kit::Settings With(const std::function<void(kit::Settings&)>& change) {
    kit::Settings s = FilterDefaults();
    change(s);
    return s;
}

kit::Settings Thresholds(int32_t a, int32_t b) {
    return With([&](kit::Settings& s) {
        s.thresholdA = a;
        s.thresholdB = b;
    });
}

struct RegionChange {
    int64_t changed;    // pixels
    double meanChange;  // levels per sample
};

// Compares two pictures where the mask is nonzero. The mask's length sets the loop, so both
// pictures need at least that many pixels, in the same order.
RegionChange ChangeIn(const Picture& before, const Picture& after, const std::vector<uint8_t>& mask) {
    RegionChange c{0, 0};
    int64_t inside = 0, sum = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == 0) continue;
        ++inside;
        bool differs = false;
        for (size_t ch = 0; ch < 3; ++ch) {
            const int32_t d = std::abs(static_cast<int32_t>(after.rgb[i * 3 + ch]) - before.rgb[i * 3 + ch]);
            sum += d;
            differs = differs || d != 0;
        }
        if (differs) ++c.changed;
    }
    // The mean is taken over all masked samples, unchanged ones included. With two pixels inside,
    // one of them differing by 3 in a single channel, changed is 1 and the mean is 3 / (3 * 2) =
    // 0.5. An empty mask leaves both figures at 0.
    if (inside > 0) c.meanChange = static_cast<double>(sum) / (3.0 * static_cast<double>(inside));
    return c;
}

// A mask of ones lets ChangeIn measure the entire picture.
std::vector<uint8_t> Whole(const Picture& p) { return std::vector<uint8_t>(p.Pixels(), 1); }

// Intersects two masks of the same picture; b must be at least as long as a, whose length the
// result takes.
std::vector<uint8_t> Both(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<uint8_t> mask(a.size());
    for (size_t i = 0; i < a.size(); ++i) mask[i] = a[i] != 0 && b[i] != 0 ? 1 : 0;
    return mask;
}

// Pixels at least two pixels away from every edge pixel of the truth.
std::vector<uint8_t> AwayFromEdges(const TestScene& s) {
    const int32_t w = s.truth.width, h = s.truth.height;
    std::vector<uint8_t> mask(s.edges.size(), 1);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            if (s.edges[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] == 0) continue;
            // Clears a square of 5 by 5 pixels around the edge pixel, cut off at the borders. An
            // edge at x = 0, y = 5 clears columns 0 to 2 of rows 3 to 7.
            for (int32_t j = std::max(0, y - 2); j <= std::min(h - 1, y + 2); ++j) {
                for (int32_t i = std::max(0, x - 2); i <= std::min(w - 1, x + 2); ++i) {
                    mask[static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)] = 0;
                }
            }
        }
    }
    return mask;
}

std::string Verdict(bool holds) { return holds ? "yes" : "no"; }

std::string Db(double value) { return Figure(value, 2) + " dB"; }

}  // namespace

// The second parameter is unnamed and has no effect on the result.
std::vector<AdviceCheck> CheckAdvice(const std::vector<TestScene>& scenes, int32_t) {
    std::vector<AdviceCheck> checks;

    {  // Faint edges: the cel scene's shadow tones and colour boundaries.
        const TestScene& s = SceneOf(scenes, Kind::Cel);
        std::string figures = "edge PSNR at thresholds";
        double first = 0, last = 0;
        // Of these four, 96 and 48 decide the verdict: 30.00 dB at 96 calls for more than 30.10 dB
        // at 48. The run at 32 only adds a figure showing how the trend goes on.
        for (int32_t t : {96, 64, 48, 32}) {
            const Picture out = FilterAsTool(s.input, Thresholds(t, t));
            const double edge = PsnrWhere(s.truth, out, s.edges);
            // The last value of the list ends the text without a comma, so a change to the list's
            // end must be made in this test too. The other blocks punctuate their figures the same
            // way.
            figures += " " + std::to_string(t) + ": " + Db(edge) + (t == 32 ? "" : ",");
            if (t == 96) first = edge;
            if (t == 48) last = edge;
        }
        checks.push_back({"Edges still jagged", "lower both thresholds (64, then 48)", "cel", figures, Verdict(last > first + 0.1)});
    }

    {  // Texture and grain: the photo's grass.
        const TestScene& s = SceneOf(scenes, Kind::Photo);
        // The name has to match a region of this scene, because the result is dereferenced
        // directly.
        const std::vector<uint8_t> grass = RegionMask(s.truth, *FindRegion(s, "texture"));
        std::string figures = "mean change in the grass at thresholds";
        // The advice holds if the change at 96 is below half of that at 8: from 0.80 levels it
        // must fall under 0.40. If the grass does not change at either setting, 0 < 0 fails and
        // the verdict is no.
        double low = 0, high = 0;
        for (int32_t t : {8, 16, 32, 64, 96}) {
            const Picture out = FilterAsTool(s.input, Thresholds(t, t));
            const RegionChange c = ChangeIn(s.input, out, grass);
            figures += " " + std::to_string(t) + ": " + Figure(c.meanChange, 3) + (t == 96 ? " levels" : ",");
            if (t == 8) low = c.meanChange;
            if (t == 96) high = c.meanChange;
        }
        checks.push_back({"Texture, noise or film grain blurred", "raise both thresholds", "photo: texture", figures,
                          Verdict(high < 0.5 * low)});
    }

    {  // Dark fine print on a light background.
        const TestScene& s = SceneOf(scenes, Kind::Text);
        const std::vector<uint8_t> print = RegionMask(s.truth, *FindRegion(s, "fine print, dark on light"));
        std::string figures = "pixels changed in the fine print at thresholds";
        // Only these two counts decide the row: at 256 fewer than four fifths of the pixels
        // changed at 96 may still change. The product is divided as an integer, so 101 pixels give
        // 808 / 10 = 80 and at most 79 may remain.
        int64_t atDefault = 0, atTop = 0;
        for (int32_t t : {96, 200, 256}) {
            const RegionChange c = ChangeIn(s.input, FilterAsTool(s.input, Thresholds(t, t)), print);
            figures += " " + std::to_string(t) + ": " + std::to_string(c.changed) + (t == 256 ? ";" : ",");
            if (t == 96) atDefault = c.changed;
            if (t == 256) atTop = c.changed;
        }
        // The strength and angle mask trials leave the thresholds at their defaults. They show
        // what the other settings would do to the print and have no part in the verdict.
        figures += " mean change at strength";
        for (int32_t strength : {128, 64, 32}) {
            const Picture out = FilterAsTool(s.input, With([&](kit::Settings& x) { x.strength = strength; }));
            figures += " " + std::to_string(strength) + ": " + Figure(ChangeIn(s.input, out, print).meanChange, 2) +
                       (strength == 32 ? " levels;" : ",");
        }
        figures += " pixels changed at angle mask";
        for (int32_t angle : {20, 44, 45}) {
            const Picture out = FilterAsTool(s.input, With([&](kit::Settings& x) { x.angleMask = angle; }));
            figures += " " + std::to_string(angle) + ": " + std::to_string(ChangeIn(s.input, out, print).changed) +
                       (angle == 45 ? "" : ",");
        }
        checks.push_back({"Fine print blurred (dark on light)", "raise both thresholds", "text: fine print, dark on light",
                          figures, Verdict(atTop < (atDefault * 8) / 10)});
    }

    {  // Soft shading: the render's shaded spheres and gradients, away from its hard edges.
        const TestScene& s = SceneOf(scenes, Kind::Render);
        const std::vector<uint8_t> soft = AwayFromEdges(s);
        std::string figures = "mean change away from the hard edges at thresholds (a, b)";
        double low = 0, high = 0, edgeLow = 0, edgeHigh = 0;
        // The pairs (8, 8) and (8, 64) differ in b alone, which isolates the threshold that the
        // advice says to raise. The outer pairs are there for comparison.
        const struct {
            int32_t a, b;
        } tries[] = {{0, 0}, {8, 8}, {8, 64}, {96, 96}};
        for (const auto& t : tries) {
            const Picture out = FilterAsTool(s.input, Thresholds(t.a, t.b));
            const RegionChange c = ChangeIn(s.input, out, soft);
            figures += " (" + std::to_string(t.a) + ", " + std::to_string(t.b) + "): " + Figure(c.meanChange, 3) +
                       (t.a == 96 ? " levels" : ",");
            // The two deciding pairs are recognised by b alone, which works because 8 and 64 each
            // occur once as b in the table. A second pair with either value would overwrite the
            // measurements kept here.
            if (t.b == 8) {
                low = c.meanChange;
                edgeLow = PsnrWhere(s.truth, out, s.edges);
            }
            if (t.b == 64) {
                high = c.meanChange;
                edgeHigh = PsnrWhere(s.truth, out, s.edges);
            }
        }
        // The edge figures guard against a remedy that spares shading by giving up the smoothing.
        // With low 0.20, high 0.08, edgeLow 34.0 and edgeHigh 33.8 the answer is yes: 0.08 is
        // below 0.10, and 33.8 is above 33.7. A low of 0.05 or less is settled first, since so
        // small a change leaves nothing to improve.
        figures += "; edge PSNR " + Db(edgeLow) + " at (8, 8), " + Db(edgeHigh) + " at (8, 64)";
        // The row holds only if there is shading to spare and the contrast threshold spares it.
        checks.push_back({"Soft shading or gradients blurred, hard edges fine", "raise the contrast threshold alone",
                          "render, away from its hard edges", figures,
                          low <= 0.05                                      ? "no: nothing to spare"
                          : high < 0.5 * low && edgeHigh > edgeLow - 0.3 ? "yes"
                                                                         : "no"});
    }

    {  // Lines along the rows and columns: the drawing's plan.
        const TestScene& s = SceneOf(scenes, Kind::Cad);
        const std::vector<uint8_t> plan = RegionMask(s.truth, *FindRegion(s, "rows and columns"));
        std::string figures = "pixels changed in the plan at angle mask";
        // Turning the mask from 0 to 1 must remove at least nine tenths of the changes: 500
        // changed pixels may drop to 50 at most. If none change at either setting, the test 0 <= 0
        // still gives yes. The count at 8 is only reported.
        int64_t off = 0, on = 0;
        for (int32_t angle : {0, 1, 8}) {
            const Picture out = FilterAsTool(s.input, With([&](kit::Settings& x) { x.angleMask = angle; }));
            const int64_t changed = ChangeIn(s.input, out, plan).changed;
            figures += " " + std::to_string(angle) + ": " + std::to_string(changed) + (angle == 8 ? "" : ",");
            if (angle == 0) off = changed;
            if (angle == 1) on = changed;
        }
        checks.push_back({"Straight lines along the rows or columns lose their crispness", "raise --angle-mask",
                          "cad: rows and columns", figures, Verdict(on * 10 <= off)});
    }

    {  // Nearly level lines and the angle mask.
        const TestScene& s = SceneOf(scenes, Kind::LineArt);
        // Keeps only the edge pixels of the region. The flat ground around the lines would
        // otherwise enter the PSNR and hide differences in the steps.
        const std::vector<uint8_t> level = Both(RegionMask(s.truth, *FindRegion(s, "nearly level lines")), s.edges);
        std::string figures = "edge PSNR of the nearly level lines at angle mask";
        // Lowering the mask to 1 must gain more than 0.1 dB over 8, while turning it off need only
        // beat 8 by some amount. From 25.00 dB at 8, a result of 25.20 at 1 and 25.05 at 0 passes.
        // The value at 4 is shown but not tested.
        double at8 = 0, at1 = 0, at0 = 0;
        for (int32_t angle : {8, 4, 1, 0}) {
            const Picture out = FilterAsTool(s.input, With([&](kit::Settings& x) { x.angleMask = angle; }));
            const double edge = PsnrWhere(s.truth, out, level);
            figures += " " + std::to_string(angle) + ": " + Db(edge) + (angle == 0 ? ";" : ",");
            if (angle == 8) at8 = edge;
            if (angle == 1) at1 = edge;
            if (angle == 0) at0 = edge;
        }
        figures += " pixels changed in the whole picture at angle mask";
        // These counts, like those from the photo further down, show how many pixels each mask
        // lets through. They are evidence for the reader of the row; the verdict rests on the edge
        // PSNR above.
        for (int32_t angle : {1, 4, 8, 16, 30, 44}) {
            const Picture out = FilterAsTool(s.input, With([&](kit::Settings& x) { x.angleMask = angle; }));
            figures += " " + std::to_string(angle) + ": " + std::to_string(ChangeIn(s.input, out, Whole(out)).changed) +
                       (angle == 44 ? "" : ",");
        }
        const Picture off = FilterAsTool(s.input, With([](kit::Settings& x) { x.angleMask = 0; }));
        figures += ", 0: " + std::to_string(ChangeIn(s.input, off, Whole(off)).changed);
        // Where edges are soft, the values between do differ.
        const TestScene& photo = SceneOf(scenes, Kind::Photo);
        figures += "; in the photo at angle mask";
        for (int32_t angle : {0, 1, 8, 30}) {
            const Picture out = FilterAsTool(photo.input, With([&](kit::Settings& x) { x.angleMask = angle; }));
            figures += " " + std::to_string(angle) + ": " + std::to_string(ChangeIn(photo.input, out, Whole(out)).changed) +
                       (angle == 30 ? "" : ",");
        }
        // The row holds if lowering the mask step by step helps before it is off.
        checks.push_back({"Nearly level or upright edges stay stepped", "lower --angle-mask (0 turns it off)",
                          "line art: nearly level lines", figures, Verdict(at1 > at8 + 0.1 && at0 > at8)});
    }

    {  // Blur from a strong blend.
        const TestScene& s = SceneOf(scenes, Kind::LineArt);
        std::string figures = "PSNR at strength";
        // Measured over the whole picture, so blur beside the edges counts too. Strength 128 has
        // to beat 256, by however little; 192 and 64 fill in the curve.
        double strong = 0, gentle = 0;
        for (int32_t strength : {256, 192, 128, 64}) {
            const double psnr = Psnr(s.truth, FilterAsTool(s.input, With([&](kit::Settings& x) { x.strength = strength; })));
            figures += " " + std::to_string(strength) + ": " + Db(psnr) + (strength == 64 ? "" : ",");
            if (strength == 256) strong = psnr;
            if (strength == 128) gentle = psnr;
        }
        checks.push_back({"Smoothed edges look blurred", "lower --strength", "line art", figures, Verdict(gentle > strong)});
    }

    {  // Long steps: the nearly level lines again, strength against passes.
        const TestScene& s = SceneOf(scenes, Kind::LineArt);
        const std::vector<uint8_t> level = Both(RegionMask(s.truth, *FindRegion(s, "nearly level lines")), s.edges);
        std::string figures = "edge PSNR of the nearly level lines at (strength, passes)";
        // Both remedies must work on their own, each by more than 0.1 dB. With base at 28.00,
        // strength 192 at one pass and three passes at strength 128 must both come out above
        // 28.10.
        double base = 0, stronger = 0, passes3 = 0;
        const struct {
            int32_t strength, passes;
        } tries[] = {{128, 1}, {192, 1}, {256, 1}, {128, 2}, {128, 3}, {64, 4}};
        for (const auto& t : tries) {
            const Picture out = FilterAsTool(s.input, With([&](kit::Settings& x) {
                x.strength = t.strength;
                x.passCount = t.passes;
            }));
            const double edge = PsnrWhere(s.truth, out, level);
            figures += " (" + std::to_string(t.strength) + ", " + std::to_string(t.passes) + "): " + Db(edge) +
                       (t.passes == 4 ? "" : ",");
            // Strength 128 and a pass count of 1 each occur several times in the table, so base
            // needs both tests, as passes3 does. Strength 192 occurs once and is enough by itself.
            if (t.strength == 128 && t.passes == 1) base = edge;
            if (t.strength == 192) stronger = edge;
            if (t.strength == 128 && t.passes == 3) passes3 = edge;
        }
        checks.push_back({"Edges smoothed but still stepped, long steps", "raise --strength, or --passes 2 or 3",
                          "line art: nearly level lines", figures,
                          Verdict(stronger > base + 0.1 && passes3 > base + 0.1)});
    }
    return checks;
}

}  // namespace morvinta::quality
