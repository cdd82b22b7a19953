/*
 * Takes one seed from rendered scenes to rows of measured methods. RunSeed needs run.scenes
 * filled, which is what RenderScenes provides. It scores a grid of settings once, starts every
 * search from those scores, and turns the findings into rows beside the presets and the user's own
 * settings. Parallel jobs fill the rows, one method and scene at a time. The peer programs come
 * last, so a run without them, or without a temporary folder, returns early with the other rows in
 * place.
 */
#include "evaluation.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "filter_run.h"
#include "morvinta/kit/presets.h"
#include "scenes.h"

namespace morvinta::quality {
namespace {

// Runs task(i) for i from 0 to count - 1 on up to `threads` threads.
template <typename Task>
void InParallel(size_t count, int32_t threads, const Task& task) {
    // The threads draw from one shared counter instead of fixed shares, so a thread with quick
    // tasks moves on while another is still busy with a slow one.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < count; i = next++) task(i);
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so one fewer is started: 10 tasks on 4 threads start 3. A
    // thread count of 0 or less counts as 1. With no tasks nothing is subtracted, because 0 - 1
    // would wrap around in size_t.
    const size_t extra = std::min(count, static_cast<size_t>(std::max(1, threads))) - (count > 0 ? 1 : 0);
    for (size_t t = 0; t < extra; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
}

Method NewMethod(const std::string& name, MethodKind kind, size_t scenes) {
    Method m{name, kind, std::vector<bool>(scenes, false), std::vector<Quality>(scenes), std::vector<Picture>(scenes)};
    return m;
}

}  // namespace

std::vector<TestScene> RenderScenes(uint32_t seed, int32_t size, int32_t threads) {
    const std::vector<KindInfo>& kinds = Kinds();
    std::vector<TestScene> scenes(kinds.size());
    // Each job writes its own slot, so the scenes keep the order of Kinds() whichever thread
    // finishes first. RunSeed relies on that order when it uses a Kind's value as a scene index.
    InParallel(kinds.size(), threads, [&](size_t i) {
        scenes[i] = RenderScene(DrawScene(kinds[i].kind, seed, size), kinds[i].name);
    });
    return scenes;
}

void RunSeed(SeedRun& run, int32_t threads, bool withPeers, bool dense, const std::vector<kit::Settings>& tried) {
    const size_t n = run.scenes.size();
    std::vector<const TestScene*> pointers;
    // These point into run.scenes, so that vector must not grow or be replaced while the scorer is
    // in use.
    for (const TestScene& s : run.scenes) pointers.push_back(&s);
    Scorer scorer(pointers, threads);
    const std::vector<kit::Settings> grid = SearchGrid(dense);
    const std::vector<PassScores> gridScores = scorer.ScoreAll(grid);
    run.best.assign(n, Found{});
    run.scored = static_cast<int32_t>(grid.size());
    for (size_t k = 0; k < n; ++k) {
        run.best[k] = Search(scorer, grid, gridScores, PsnrOf(static_cast<int32_t>(k)));
        // A search's count includes the grid, which was scored only once, so the grid is taken off
        // again: with a grid of 500 and a count of 540, 40 are added.
        run.scored += run.best[k].scored - static_cast<int32_t>(grid.size());
    }
    const int32_t photo = static_cast<int32_t>(Kind::Photo);
    run.quietPhoto = Search(scorer, grid, gridScores, PsnrWithDamageWithin(photo, kQuietDamage));
    run.scored += run.quietPhoto.scored - static_cast<int32_t>(grid.size());

    // What no preset can beat: one setting for both kinds of a preset, and
    // the damage the photo's gain would take.
    run.shared = {{static_cast<int32_t>(Kind::LineArt), static_cast<int32_t>(Kind::Cel), {}},
                  {static_cast<int32_t>(Kind::Text), static_cast<int32_t>(Kind::Cad), {}}};
    for (SharedReach& r : run.shared) {
        const double first = run.best[static_cast<size_t>(r.first)].score, second = run.best[static_cast<size_t>(r.second)].score;
        // The targets are each kind's own best. With bests of 30 and 32 dB, a setting that reaches
        // 29.5 and 31.8 has margins of -0.5 and -0.2, and so scores -0.5.
        r.found = Search(scorer, grid, gridScores, LeastMarginOver({r.first, r.second}, {first, second}));
        run.scored += r.found.scored - static_cast<int32_t>(grid.size());
    }
    const kit::Settings defaults = kit::DefaultSettings();
    // The scores are indexed by passes less one, then by scene: 2 passes are read from entry 1.
    const double photoDefault = scorer.ScoreAll({defaults}, {photo})[0].psnr[static_cast<size_t>(defaults.passCount - 1)][static_cast<size_t>(photo)];
    // The first rung is the damage limit itself, searched above.
    for (double limit : {kQuietDamage, 0.03, 0.04, 0.05, 0.06, 0.08, 0.1, 0.12, 0.15, 0.2, 0.3, 0.5}) {
        Found f = run.quietPhoto;
        // The first rung is this very constant, so the exact comparison holds and its search is
        // neither repeated nor counted twice.
        if (limit != kQuietDamage) {
            f = Search(scorer, grid, gridScores, PsnrWithDamageWithin(photo, limit));
            run.scored += f.scored - static_cast<int32_t>(grid.size());
        }
        // The search's score takes a setting over the limit at a finite
        // penalty, so the limit counts only for a setting within it.
        if (ReachesWithinDamage(scorer.ScoreAll({f.settings}, {photo})[0], photo, photoDefault + kPhotoGain, limit)) {
            // The limits rise, so the first one that passes is the least.
            run.damageForPhotoGain = limit;
            break;
        }
    }

    // Every method's rows; Morvinta's filled here, the peers' below.
    std::vector<std::pair<Method, std::vector<kit::Settings>>> filtered;
    for (int32_t i = 0; i < kit::PresetCount(); ++i) {
        const kit::Preset& preset = *kit::PresetAt(i);
        filtered.push_back({NewMethod(preset.name, MethodKind::Preset, n),
                            std::vector<kit::Settings>(n, kit::ApplyPreset(preset, defaults))});
    }
    std::vector<kit::Settings> found;
    // This row has a setting of its own for each scene; the other rows repeat a single setting n
    // times.
    for (const Found& f : run.best) found.push_back(f.settings);
    filtered.push_back({NewMethod("best found", MethodKind::Searched, n), found});
    // The photo's best within the damage limit, on the photo only.
    filtered.push_back({NewMethod("best quiet", MethodKind::Searched, n),
                        std::vector<kit::Settings>(n, run.quietPhoto.settings)});
    for (const kit::Settings& t : tried) {
        filtered.push_back({NewMethod("tried: " + SettingsText(t), MethodKind::Tried, n), std::vector<kit::Settings>(n, t)});
    }
    InParallel(filtered.size() * n, threads, [&](size_t job) {
        // Jobs go through all scenes of one row before the next row: with 5 scenes, job 13 is row
        // 2, scene 3.
        Method& m = filtered[job / n].first;
        const size_t k = job % n;
        m.outputs[k] = FilterAsTool(run.scenes[k].input, filtered[job / n].second[k]);
        m.quality[k] = Measure(run.scenes[k], m.outputs[k]);
        m.ran[k] = true;
    });

    Method input = NewMethod("input", MethodKind::Input, n);
    for (size_t k = 0; k < n; ++k) {
        input.outputs[k] = run.scenes[k].input;
        input.quality[k] = Measure(run.scenes[k], input.outputs[k]);
        input.ran[k] = true;
    }
    run.methods.clear();
    run.methods.push_back(std::move(input));
    for (auto& f : filtered) run.methods.push_back(std::move(f.first));

    if (!withPeers) return;
    const std::vector<PeerSetting> peers = PeerSettings();
    std::vector<Method> peerRows;
    for (const PeerSetting& p : peers) peerRows.push_back(NewMethod(p.label, MethodKind::Peer, n));
    std::vector<std::string> problems(peers.size());
    std::string error;
    const std::string folder = MakeTemporaryFolder(error);
    if (folder.empty()) {
        run.peerProblems.push_back(error);
        return;
    }
    for (const PeerSetting& p : peers) {
        if (!ProgramAvailable(p.program)) {
            const std::string missing = p.program + " is not installed (bash scripts/setup.sh installs it): its rows are left out";
            if (std::find(run.peerProblems.begin(), run.peerProblems.end(), missing) == run.peerProblems.end()) {
                run.peerProblems.push_back(missing);
            }
        }
    }
    InParallel(peers.size() * n, threads, [&](size_t job) {
        const PeerSetting& peer = peers[job / n];
        const size_t k = job % n;
        // This leaves `ran` false, yet the row itself is still added below, so readers must check
        // `ran` before they use a figure.
        if (!ProgramAvailable(peer.program)) return;
        // RunPeer uses fixed file names, so jobs running side by side each need their own folder.
        const std::string own = folder + "/" + std::to_string(job);
        std::string problem;
        std::filesystem::create_directory(own);
        Method& m = peerRows[job / n];
        if (RunPeer(peer, run.scenes[k].input, own, m.outputs[k], problem)) {
            m.quality[k] = Measure(run.scenes[k], m.outputs[k]);
            m.ran[k] = true;
        } else if (problems[job / n].empty()) {
            problems[job / n] = problem;
        }
    });
    RemoveFolder(folder);
    for (const std::string& p : problems) {
        if (!p.empty()) run.peerProblems.push_back(p);
    }
    for (Method& m : peerRows) run.methods.push_back(std::move(m));
}

// The pointer leads into run.methods and holds only until that vector changes. Where two rows
// share a name, the first is returned.
const Method* FindMethod(const SeedRun& run, const std::string& name) {
    for (const Method& m : run.methods) {
        if (m.name == name) return &m;
    }
    return nullptr;
}

std::string SettingsText(const kit::Settings& s) {
    return "a " + std::to_string(s.thresholdA) + ", b " + std::to_string(s.thresholdB) + ", angle " +
           std::to_string(s.angleMask) + ", strength " + std::to_string(s.strength) + ", " +
           std::to_string(s.passCount) + (s.passCount == 1 ? " pass" : " passes");
}

}  // namespace morvinta::quality
