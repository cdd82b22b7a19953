// The search for the best settings: a coarse grid over the five sliders,
// then steps from the best point until no step helps. Every point is scored
// after each of 1 to kMaxSearchPasses passes at once, so passes cost little.
#ifndef MORVINTA_QUALITY_SEARCH_H
#define MORVINTA_QUALITY_SEARCH_H

#include <cstdint>
#include <functional>
#include <vector>

#include "morvinta/kit/settings.h"
#include "picture.h"

namespace morvinta::quality {

constexpr int32_t kMaxSearchPasses = 8;

// PSNR and damage of one setting (passes 1 to kMaxSearchPasses) on each scene.
struct PassScores {
    // [pass - 1][scene]
    std::vector<std::vector<double>> psnr;
    std::vector<std::vector<double>> damage;
};

// What a search maximises, from the scores of one setting: the score of
// the best pass count, which it also gives. It reads only `scenes`, so only
// those are filtered while the search steps.
struct Objective {
    std::vector<int32_t> scenes;
    std::function<double(const PassScores& scores, int32_t& passes)> score;
};

// Scenes and the threads to score them on.
class Scorer {
public:
    Scorer(const std::vector<const TestScene*>& scenes, int32_t threads);
    ~Scorer();
    Scorer(const Scorer&) = delete;
    Scorer& operator=(const Scorer&) = delete;

    int32_t SceneCount() const;
    // Scores of many settings (their pass counts are not used) on the given
    // scenes (empty: all), in parallel; the other scenes' scores are 0.
    std::vector<PassScores> ScoreAll(const std::vector<kit::Settings>& settings,
                                     const std::vector<int32_t>& scenes = {});

private:
    struct State;
    State* state_;
};

// The coarse grid: thresholds, angle mask and strength (pass count 1). The
// dense one steps the thresholds by 16, the strength by 16 and takes ten
// angle masks: some 46,000 settings, to confirm what the climbs find.
std::vector<kit::Settings> SearchGrid(bool dense = false);

struct Found {
    kit::Settings settings;  // with its best pass count
    double score;
    int32_t scored;          // settings scored to find it
};

// The best few points of the grid's scores under `objective`, then steps
// from each of them; the best point reached.
Found Search(Scorer& scorer, const std::vector<kit::Settings>& grid, const std::vector<PassScores>& gridScores,
             const Objective& objective);

// Objectives: the PSNR of one scene; the least margin of several scenes'
// PSNR over given figures (a preset near each one's best); the mean gain over
// given figures while no scene loses more than `maxLoss` dB; the PSNR of one
// scene while its damage stays within `maxDamage`.
Objective PsnrOf(int32_t scene);
Objective LeastMarginOver(std::vector<int32_t> scenes, std::vector<double> figures);
Objective MeanGainOver(std::vector<double> figures, double maxLoss);
Objective PsnrWithDamageWithin(int32_t scene, double maxDamage);
// The PSNR of one scene while another's stays at or above `floor`.
Objective PsnrWithFloor(int32_t scene, int32_t other, double floor);

// Whether one setting's scores reach a PSNR of at least `floor` on `scene`
// after some pass count whose damage stays within `maxDamage`.
bool ReachesWithinDamage(const PassScores& scores, int32_t scene, double floor, double maxDamage);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_SEARCH_H
