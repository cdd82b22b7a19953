/*
 * Scores filter settings against test scenes and hunts for the setting an objective likes best. A
 * Scorer runs each setting over the wanted scenes on several threads and records PSNR and damage
 * by pass and scene. Search ranks a grid scored beforehand, then climbs from its top few entries,
 * calling the same Scorer for new neighbours. An objective turns one setting's scores into a
 * single number, higher being better, and also picks the pass count. Scene numbers everywhere are
 * positions in the list given to the Scorer's constructor.
 */
#include "search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include "filter_run.h"
#include "metrics.h"

namespace morvinta::quality {
namespace {

// The ladder of angle masks a climb moves along, one rung at a time. It must stay ascending,
// because AngleIndex takes the first entry that is large enough.
constexpr int32_t kAngles[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 45};
constexpr int32_t kAngleCount = static_cast<int32_t>(sizeof kAngles / sizeof kAngles[0]);

// Rounds up to a rung: 7 gives index 7, which holds 8. Anything above 45 gives the last index.
int32_t AngleIndex(int32_t angle) {
    for (int32_t i = 0; i < kAngleCount; ++i) {
        if (kAngles[i] >= angle) return i;
    }
    return kAngleCount - 1;
}

// A scene with what scoring needs of it precomputed.
struct Prepared {
    // Not owned: the scenes must outlive the Scorer, since ScoreAll reads their truth and input
    // through this pointer.
    const TestScene* scene;
    std::vector<size_t> untouched;  // pixels where the input equals the truth
};

// Mean absolute change per channel over the pixels that were already right. With two such pixels
// and one channel moved by 6, the result is 6 / (3 * 2) = 1. A scene without such pixels has no
// damage.
double FastDamage(const Prepared& p, const Picture& output) {
    if (p.untouched.empty()) return 0;
    int64_t change = 0;
    for (size_t i : p.untouched) {
        for (size_t c = 0; c < 3; ++c) change += std::abs(static_cast<int32_t>(output.rgb[i * 3 + c]) - p.scene->input.rgb[i * 3 + c]);
    }
    return static_cast<double>(change) / (3.0 * static_cast<double>(p.untouched.size()));
}

// Leaves out passCount, because ScoreAll scores all pass counts of a setting together; two
// settings differing only there would repeat the same work.
bool SameKey(const kit::Settings& a, const kit::Settings& b) {
    return a.thresholdA == b.thresholdA && a.thresholdB == b.thresholdB && a.angleMask == b.angleMask &&
           a.strength == b.strength;
}

}  // namespace

struct Scorer::State {
    std::vector<Prepared> scenes;
    int32_t threads;
    // [thread][scene], made on first use by the thread that uses them.
    std::vector<std::vector<std::unique_ptr<PassRunner>>> runners;
};

Scorer::Scorer(const std::vector<const TestScene*>& scenes, int32_t threads) : state_(new State) {
    for (const TestScene* scene : scenes) {
        Prepared p{scene, {}};
        for (size_t i = 0; i < scene->truth.Pixels(); ++i) {
            // All three channels must match exactly for a pixel to count as untouched. Truth and
            // input are indexed alike, so they need the same dimensions.
            if (std::equal(&scene->truth.rgb[i * 3], &scene->truth.rgb[i * 3 + 3], &scene->input.rgb[i * 3])) {
                p.untouched.push_back(i);
            }
        }
        state_->scenes.push_back(std::move(p));
    }
    state_->threads = std::max(1, threads);
    state_->runners.resize(static_cast<size_t>(state_->threads));
    for (auto& perThread : state_->runners) perThread.resize(scenes.size());
}

Scorer::~Scorer() { delete state_; }

int32_t Scorer::SceneCount() const { return static_cast<int32_t>(state_->scenes.size()); }

// Results line up with settings, and an empty `only` means all scenes. Scenes left out keep zeros
// for both PSNR and damage, so a caller must not read them as real scores. Calls on one Scorer
// must not overlap, as each uses the runners from slot 0 upwards.
std::vector<PassScores> Scorer::ScoreAll(const std::vector<kit::Settings>& settings,
                                         const std::vector<int32_t>& only) {
    std::vector<PassScores> scores(settings.size());
    std::vector<bool> wanted(state_->scenes.size(), only.empty());
    for (int32_t scene : only) wanted[static_cast<size_t>(scene)] = true;
    std::atomic<size_t> next{0};
    const auto work = [&](size_t thread) {
        auto& runners = state_->runners[thread];
        // The atomic counter hands each setting to one thread, which alone writes scores[i];
        // together with runners kept per thread, this needs no lock.
        for (size_t i = next++; i < settings.size(); i = next++) {
            PassScores& s = scores[i];
            s.psnr.assign(kMaxSearchPasses, std::vector<double>(state_->scenes.size()));
            s.damage = s.psnr;
            for (size_t scene = 0; scene < state_->scenes.size(); ++scene) {
                if (!wanted[scene]) continue;
                const Prepared& p = state_->scenes[scene];
                if (!runners[scene]) runners[scene] = std::make_unique<PassRunner>(p.scene->input);
                runners[scene]->Run(settings[i], kMaxSearchPasses, [&](int32_t pass, const Picture& output) {
                    // Passes count from 1 and the rows from 0, so the result after one pass lands
                    // in row 0.
                    s.psnr[static_cast<size_t>(pass - 1)][scene] = Psnr(p.scene->truth, output);
                    s.damage[static_cast<size_t>(pass - 1)][scene] = FastDamage(p, output);
                });
            }
        }
    };
    const size_t threads = std::min(static_cast<size_t>(state_->threads), settings.size());
    std::vector<std::thread> pool;
    // The calling thread takes slot 0, so the pool starts at 1. With no settings no thread is
    // started and work(0) returns at once.
    for (size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& t : pool) t.join();
    return scores;
}

// The coarse grid has 7 * 7 * 2 * 6 = 588 settings, the dense one 17 * 17 * 10 * 16 = 46240. The
// passCount of 1 is a placeholder that Search replaces in its ranked copies.
std::vector<kit::Settings> SearchGrid(bool dense) {
    std::vector<int32_t> thresholds{8, 32, 64, 96, 128, 192, 256}, angles{0, 8}, strengths{32, 64, 96, 128, 192, 256};
    if (dense) {
        thresholds.clear();
        strengths.clear();
        for (int32_t t = 0; t <= 256; t += 16) thresholds.push_back(t);
        for (int32_t t = 16; t <= 256; t += 16) strengths.push_back(t);
        angles = {0, 1, 2, 3, 4, 6, 8, 12, 20, 45};
    }
    std::vector<kit::Settings> grid;
    kit::Settings s = FilterDefaults();
    s.passCount = 1;
    for (int32_t a : thresholds) {
        for (int32_t b : thresholds) {
            for (int32_t angle : angles) {
                for (int32_t strength : strengths) {
                    s.thresholdA = a;
                    s.thresholdB = b;
                    s.angleMask = angle;
                    s.strength = strength;
                    grid.push_back(s);
                }
            }
        }
    }
    return grid;
}

namespace {

constexpr size_t kStarts = 4;

// Steps from `found` until no step of the thresholds, the strength or the
// angle mask helps, with steps that shrink as they stop helping.
void Climb(Scorer& scorer, const Objective& objective, Found& found, std::vector<kit::Settings>& seen) {
    int32_t thresholdStep = 16, strengthStep = 16;
    for (int32_t round = 0; round < 60; ++round) {
        const kit::Settings at = found.settings;
        std::vector<kit::Settings> steps;
        const auto offer = [&](kit::Settings s) {
            // Clamping comes before the lookup, so a step past a limit falls back on a known
            // setting and is dropped: threshold 256 plus 16 becomes 256 again.
            s.thresholdA = std::clamp(s.thresholdA, 0, 256);
            s.thresholdB = std::clamp(s.thresholdB, 0, 256);
            s.strength = std::clamp(s.strength, 1, 256);
            for (const kit::Settings& old : seen) {
                if (SameKey(old, s)) return;
            }
            seen.push_back(s);
            steps.push_back(s);
        };
        for (int32_t sign : {-1, 1}) {
            kit::Settings s = at;
            s.thresholdA += sign * thresholdStep;
            offer(s);
            s = at;
            s.thresholdB += sign * thresholdStep;
            offer(s);
            s = at;
            // Moving both thresholds together reaches gains that neither gives alone.
            s.thresholdA += sign * thresholdStep;
            s.thresholdB += sign * thresholdStep;
            offer(s);
            s = at;
            s.strength += sign * strengthStep;
            offer(s);
            s = at;
            s.angleMask = kAngles[std::clamp(AngleIndex(at.angleMask) + sign, 0, kAngleCount - 1)];
            offer(s);
        }
        const std::vector<PassScores> scores = scorer.ScoreAll(steps, objective.scenes);
        found.scored += static_cast<int32_t>(steps.size());
        bool moved = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            int32_t passes = 1;
            const double score = objective.score(scores[i], passes);
            // The small margin keeps rounding noise from counting as progress. As found.score
            // rises within the loop, the round ends on the best of its steps.
            if (score > found.score + 1e-9) {
                found.score = score;
                found.settings = steps[i];
                found.settings.passCount = passes;
                moved = true;
            }
        }
        if (moved) continue;
        // Without progress the threshold and strength steps go from 16 and 16 to 8 and 8, then 4
        // and 8, and a further failure ends the climb. A successful round keeps the current sizes.
        if (thresholdStep == 4 && strengthStep == 8) break;
        thresholdStep = std::max(4, thresholdStep / 2);
        strengthStep = std::max(8, strengthStep / 2);
    }
}

}  // namespace

// The grid must not be empty, and gridScores must match it index by index and cover the
// objective's scenes. The returned `scored` counts the grid plus all settings tried by the climbs.
Found Search(Scorer& scorer, const std::vector<kit::Settings>& grid, const std::vector<PassScores>& gridScores,
             const Objective& objective) {
    std::vector<std::pair<double, kit::Settings>> ranked;
    for (size_t i = 0; i < grid.size(); ++i) {
        int32_t passes = 1;
        const double score = objective.score(gridScores[i], passes);
        kit::Settings s = grid[i];
        s.passCount = passes;
        ranked.push_back({score, s});
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    Found best{ranked.front().second, ranked.front().first, static_cast<int32_t>(grid.size())};
    std::vector<kit::Settings> seen(grid.begin(), grid.end());
    for (size_t start = 0; start < kStarts && start < ranked.size(); ++start) {
        Found climb{ranked[start].second, ranked[start].first, 0};
        Climb(scorer, objective, climb, seen);
        best.scored += climb.scored;
        if (climb.score > best.score) {
            best.settings = climb.settings;
            best.score = climb.score;
        }
    }
    return best;
}

namespace {

// An objective from the score of one pass count: the best over the pass
// counts, the fewest passes on a tie.
Objective BestPass(std::vector<int32_t> scenes, std::function<double(const PassScores& s, size_t pass)> scoreAt) {
    return {std::move(scenes), [scoreAt](const PassScores& s, int32_t& passes) {
        double best = -1e300;
        for (size_t p = 0; p < s.psnr.size(); ++p) {
            const double score = scoreAt(s, p);
            if (score > best) {
                best = score;
                passes = static_cast<int32_t>(p) + 1;
            }
        }
        return best;
    }};
}

}  // namespace

Objective PsnrOf(int32_t scene) {
    const size_t k = static_cast<size_t>(scene);
    return BestPass({scene}, [k](const PassScores& s, size_t p) { return s.psnr[p][k]; });
}

// figures[i] belongs to scenes[i], not to scene i. PSNRs of 32 and 35 against figures 30 and 34
// give margins 2 and 1, so the score is 1.
Objective LeastMarginOver(std::vector<int32_t> scenes, std::vector<double> figures) {
    // `scenes` is copied, not moved: the lambda captures it in the same call, and the order of
    // evaluating arguments is unspecified.
    return BestPass(scenes, [scenes, figures](const PassScores& s, size_t p) {
        double least = 1e300;
        for (size_t i = 0; i < scenes.size(); ++i) {
            least = std::min(least, s.psnr[p][static_cast<size_t>(scenes[i])] - figures[i]);
        }
        return least;
    });
}

// Here figures[i] belongs to scene i, and the empty list has all scenes scored. Gains of 2 and -1
// with maxLoss 0.5 average 0.5, less 10 * 0.5 for the excess loss, giving -4.5.
Objective MeanGainOver(std::vector<double> figures, double maxLoss) {
    return BestPass({}, [figures, maxLoss](const PassScores& s, size_t p) {
        double sum = 0, worst = 1e300;
        for (size_t i = 0; i < figures.size(); ++i) {
            const double gain = s.psnr[p][i] - figures[i];
            sum += gain;
            worst = std::min(worst, gain);
        }
        // A loss beyond the limit counts heavily against the setting.
        return sum / static_cast<double>(figures.size()) - (worst < -maxLoss ? 10 * (-maxLoss - worst) : 0);
    });
}

Objective PsnrWithDamageWithin(int32_t scene, double maxDamage) {
    const size_t k = static_cast<size_t>(scene);
    return BestPass({scene}, [k, maxDamage](const PassScores& s, size_t p) {
        const double over = s.damage[p][k] - maxDamage;
        // The extra 1 makes a drop right at the limit, and the slope still tells a climb which way
        // leads back: 0.1 over costs 11.
        return s.psnr[p][k] - (over > 0 ? 100 * over + 1 : 0);
    });
}

Objective PsnrWithFloor(int32_t scene, int32_t other, double floor) {
    const size_t k = static_cast<size_t>(scene), o = static_cast<size_t>(other);
    // Both scenes are listed because the floor is read from `other`; unscored, its zero would look
    // like a failed floor.
    return BestPass({scene, other}, [k, o, floor](const PassScores& s, size_t p) {
        const double under = floor - s.psnr[p][o];
        return s.psnr[p][k] - (under > 0 ? 10 * under + 1 : 0);
    });
}

// One and the same pass count must meet both limits, each inclusive. The scene must have been
// scored, since its zero damage would otherwise pass the first test.
bool ReachesWithinDamage(const PassScores& scores, int32_t scene, double floor, double maxDamage) {
    // Not PsnrWithDamageWithin's score: its penalty for going over the limit
    // is finite, so a pass far above the floor would count though over it.
    const size_t k = static_cast<size_t>(scene);
    for (size_t p = 0; p < scores.psnr.size(); ++p) {
        if (scores.damage[p][k] <= maxDamage && scores.psnr[p][k] >= floor) return true;
    }
    return false;
}

}  // namespace morvinta::quality
