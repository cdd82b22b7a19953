// One seed's run of the benchmark: its scenes, the search's best settings
// for each kind, and every method's output and figures on every kind.
#ifndef MORVINTA_QUALITY_EVALUATION_H
#define MORVINTA_QUALITY_EVALUATION_H

#include <cstdint>
#include <string>
#include <vector>

#include "metrics.h"
#include "morvinta/kit/settings.h"
#include "peers.h"
#include "picture.h"
#include "search.h"

namespace morvinta::quality {

// The damage the photo preset is held to, in levels.
constexpr double kQuietDamage = 0.02;

// The gain the photo preset is asked for over the defaults, in dB.
constexpr double kPhotoGain = 0.8;

// How near one setting comes to the best of both kinds that share a preset.
struct SharedReach {
    int32_t first, second;  // scenes
    Found found;            // score: the smaller margin over each kind's best (negative: short by)
};

enum class MethodKind : int32_t { Input, Preset, Searched, Tried, Peer };

struct Method {
    std::string name;  // "input", a preset's name, "best found", a peer's label
    MethodKind kind;
    std::vector<bool> ran;           // per scene: false when a peer could not run
    std::vector<Quality> quality;    // per scene
    std::vector<Picture> outputs;    // per scene
};

struct SeedRun {
    uint32_t seed = 0;
    std::vector<TestScene> scenes;  // one per kind, in Kinds() order
    std::vector<Found> best;        // the search's best for each scene
    Found quietPhoto;               // the best for the photo with a damage of at most kQuietDamage
    std::vector<SharedReach> shared;  // lines (line art, cel) and thin (text, cad)
    // The least damage, on a ladder of limits, at which some setting gains
    // kPhotoGain on the photo over the defaults; 0 when none on the ladder does.
    double damageForPhotoGain = 0;
    std::vector<Method> methods;    // input, the presets, best found, the peers
    std::vector<std::string> peerProblems;
    int32_t scored = 0;             // settings the search scored
};

// Draws and renders every kind with the seed, on `threads` threads.
std::vector<TestScene> RenderScenes(uint32_t seed, int32_t size, int32_t threads);

// Searches, filters and measures one seed; peers that cannot run are noted
// in `peerProblems` and left out of their rows.
// `dense` searches from the dense grid (minutes rather than seconds);
// `tried` are settings of the user's own, given a row each.
void RunSeed(SeedRun& run, int32_t threads, bool withPeers, bool dense = false,
             const std::vector<kit::Settings>& tried = {});

// The row of that name, or null.
const Method* FindMethod(const SeedRun& run, const std::string& name);

// The five sliders as the tool's options would give them: "a 8, b 28, angle 0, strength 64, 2 passes".
std::string SettingsText(const kit::Settings& settings);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_EVALUATION_H
