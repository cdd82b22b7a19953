/*
 * Scores one shared grid of settings on pictures from the choose half, then searches on from it
 * once for each of three goals and turns each result into a row of tool arguments. ChooseScenes
 * gathers the pictures in one list and sorts their indices into groups; Gains and Harm read
 * PassScores through those indices. The defaults are scored before the grid, because both gain and
 * harm are judged against them. BestPassOf wraps a score for one pass count into the Objective
 * that Search maximises.
 */
#include "real_search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "evaluation.h"
#include "filter_run.h"
#include "search.h"

namespace morvinta::quality {
namespace {

constexpr double kLossLine = -0.5;  // as the tables count a picture "below"
constexpr double kShareBelow = 0.05;
constexpr double kCap = 60.0;  // as the tables cap PSNR

// The groups hold indices because PassScores is laid out by scene in the same order as `scenes`.
struct Chosen {
    std::vector<TestScene> scenes;
    std::vector<int32_t> drawings, photos, clean;  // indices into scenes
};

// The limit on drawings holds for each set, not for the total; sets of the other kinds give their
// whole choose half. The index i * size / take spreads the picks: with 100 pictures and 48 to
// take, i = 1 gives picture 2 and i = 47 gives picture 97. An empty half makes take 0, so the
// division is never reached.
Chosen ChooseScenes(const std::vector<RealSet>& sets, int32_t drawings) {
    Chosen c;
    for (const RealSet& set : sets) {
        std::vector<const RealPicture*> half;
        for (const RealPicture& p : set.pictures) {
            if (p.half == Half::Choose) half.push_back(&p);
        }
        size_t take = half.size();
        if (set.kind == SetKind::Drawings) take = std::min(half.size(), static_cast<size_t>(drawings));
        for (size_t i = 0; i < take; ++i) {
            const RealPicture& p = *half[i * half.size() / take];
            TestScene scene;
            scene.kind = set.name + ": " + p.name;
            scene.truth = p.truth;
            scene.input = p.input;
            std::vector<int32_t>& into = set.kind == SetKind::Drawings ? c.drawings
                                         : set.kind == SetKind::Photos ? c.photos
                                                                       : c.clean;
            // The index is read before the push, so it is the place this scene is about to get.
            into.push_back(static_cast<int32_t>(c.scenes.size()));
            c.scenes.push_back(std::move(scene));
        }
    }
    return c;
}

struct GainFigures {
    double mean = 0, shareBelow = 0;
};

// Both figures are capped before the subtraction: a picture equal to its truth has infinite PSNR,
// and infinity less infinity would turn the mean into NaN. Going from 38.0 dB to 37.4 is a gain of
// -0.6 and counts as below; exactly -0.5 does not.
GainFigures Gains(const PassScores& s, size_t pass, const std::vector<int32_t>& scenes, const std::vector<double>& base) {
    GainFigures g;
    if (scenes.empty()) return g;
    size_t below = 0;
    for (int32_t k : scenes) {
        const size_t at = static_cast<size_t>(k);
        const double gain = std::min(s.psnr[pass][at], kCap) - std::min(base[at], kCap);
        g.mean += gain;
        if (gain < kLossLine) ++below;
    }
    g.mean /= static_cast<double>(scenes.size());
    g.shareBelow = static_cast<double>(below) / static_cast<double>(scenes.size());
    return g;
}

// Clean photographs: input and truth are one, so the damage is the mean change.
double Harm(const PassScores& s, size_t pass, const std::vector<int32_t>& clean) {
    double sum = 0;
    for (int32_t k : clean) sum += s.damage[pass][static_cast<size_t>(k)];
    return clean.empty() ? 0 : sum / static_cast<double>(clean.size());
}

// The strict comparison keeps the lower pass count on a tie. Index 0 holds the scores after one
// pass, hence the + 1.
Objective BestPassOf(std::vector<int32_t> scenes, std::function<double(const PassScores&, size_t)> at) {
    return {std::move(scenes), [at](const PassScores& s, int32_t& passes) {
        double best = -1e300;
        for (size_t p = 0; p < s.psnr.size(); ++p) {
            const double v = at(s, p);
            if (v > best) {
                best = v;
                passes = static_cast<int32_t>(p) + 1;
            }
        }
        return best;
    }};
}

std::vector<int32_t> Joined(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Row ToolRow(const std::string& name, const kit::Settings& s) {
    Row row;
    row.name = name;
    row.toolArgs = {"--threshold-a", std::to_string(s.thresholdA), "--threshold-b", std::to_string(s.thresholdB),
                    "--angle-mask",  std::to_string(s.angleMask),  "--strength",    std::to_string(s.strength),
                    "--passes",      std::to_string(s.passCount)};
    return row;
}

}  // namespace

std::vector<Row> SearchOnChooseHalf(const std::vector<RealSet>& sets, const RealSearchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    const Chosen c = ChooseScenes(sets, options.drawings);
    // With any group empty, a goal would have nothing to measure, so the caller gets no rows at
    // all.
    if (c.drawings.empty() || c.photos.empty() || c.clean.empty()) return {};
    std::vector<const TestScene*> pointers;
    // These point into c.scenes, so the list must not grow or go away while the scorer is in use.
    for (const TestScene& s : c.scenes) pointers.push_back(&s);
    Scorer scorer(pointers, options.threads);
    const kit::Settings defaults = FilterDefaults();
    const PassScores base = scorer.ScoreAll({defaults})[0];
    // ScoreAll ignores a setting's own pass count and scores them all, so the defaults' real
    // result sits at passCount - 1.
    const size_t basePass = static_cast<size_t>(defaults.passCount - 1);
    const std::vector<double> basePsnr = base.psnr[basePass];
    const double baseHarm = Harm(base, basePass, c.clean);
    std::fprintf(stderr, "morvinta_quality_real: searching the seed method's settings on the choose half (%zu drawings, "
                 "%zu photographs aliased and clean)\n", c.drawings.size(), c.photos.size());
    const std::vector<kit::Settings> grid = SearchGrid();
    const std::vector<PassScores> scores = scorer.ScoreAll(grid);

    // A share of drawings below the line over 5% counts heavily against a
    // setting, as harm beyond the defaults' does.
    const auto drawings = [&](const PassScores& s, size_t p) {
        // With 48 drawings, 2 below the line is a share of 0.042 and costs nothing; 3 is 0.0625
        // and costs 20 * 0.0125 + 1 = 1.25 dB of mean gain.
        const GainFigures g = Gains(s, p, c.drawings, basePsnr);
        return g.mean - (g.shareBelow > kShareBelow ? 20 * (g.shareBelow - kShareBelow) + 1 : 0);
    };
    const auto photos = [&](const PassScores& s, size_t p) {
        // Harm equal to the defaults' is free; 0.1 more costs 10 * 0.1 + 1 = 2 dB.
        const double over = Harm(s, p, c.clean) - baseHarm;
        return Gains(s, p, c.photos, basePsnr).mean - (over > 0 ? 10 * over + 1 : 0);
    };
    const auto both = [&](const PassScores& s, size_t p) { return (drawings(s, p) + photos(s, p)) / 2; };
    // Each scene list must name every group its score reads. Scenes left out of a step score 0, so
    // without the clean photographs their harm would read as none and the penalty would vanish.
    const struct {
        const char* name;
        Objective objective;
    } wanted[] = {
        {"searched: drawings", BestPassOf(c.drawings, drawings)},
        {"searched: photos", BestPassOf(Joined(c.photos, c.clean), photos)},
        {"searched: both", BestPassOf(Joined(Joined(c.drawings, c.photos), c.clean), both)},
    };
    std::vector<Row> rows;
    int32_t scored = static_cast<int32_t>(grid.size());
    for (const auto& w : wanted) {
        const Found f = Search(scorer, grid, scores, w.objective);
        // The three searches share the grid's scores, so its size is taken off each count to have
        // it in the total once.
        scored += f.scored - static_cast<int32_t>(grid.size());
        std::fprintf(stderr, "morvinta_quality_real: %s: %s\n", w.name, SettingsText(f.settings).c_str());
        rows.push_back(ToolRow(w.name, f.settings));
    }
    std::fprintf(stderr, "morvinta_quality_real: the search scored %d settings in %.0f s\n", static_cast<int>(scored),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return rows;
}

}  // namespace morvinta::quality
