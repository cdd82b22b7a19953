// morvinta_quality: how well the filter and its presets repair aliased
// pictures, against the truth and against other programs' filters.
//
//   morvinta_quality [--seed N] [--check-seed N] [--threads N] [--docs DIR] [--no-peers] [--suggest] [--thorough]
//                    [--try "A B ANGLE STRENGTH PASSES"]...
//
// Draws every kind of scene with the first seed (on which the presets were
// chosen) and with the check seed (pictures they were not chosen on),
// searches each scene's best settings, filters and measures every method,
// and prints the tables, each goal beside its figure and the checks of the
// README's advice. --docs writes quality.md and quality-sheet.png into DIR;
// --suggest also prints the settings the search proposes for each preset;
// --thorough starts every search from a dense grid (minutes on many cores)
// to confirm that the quick search misses nothing; each --try adds a row
// for settings of one's own, the five sliders in the tool's order.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "advice.h"
#include "arguments.h"
#include "contact_sheet.h"
#include "evaluation.h"
#include "morvinta/kit/presets.h"
#include "morvinta/kit/pool.h"
#include "picture_io.h"
#include "report.h"
#include "scenes.h"
#include "tried_settings.h"

using namespace morvinta::quality;
namespace kit = morvinta::kit;

namespace {

constexpr int32_t kSceneSize = 256;

struct Options {
    uint32_t seed = 1;
    uint32_t checkSeed = 2;
    int32_t threads = 0;
    std::string docs;
    bool peers = true;
    bool suggest = false;
    bool thorough = false;
    std::vector<kit::Settings> tried;
};

// The preset named for each kind, in Kinds() order: the one a user with
// such pictures would pick.
const char* const kOwnPreset[] = {"lines", "lines", "pixel", "thin", "thin", "photo", "balanced"};

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "morvinta_quality: %s\nusage: morvinta_quality [--seed N] [--check-seed N] [--threads N] "
                 "[--docs DIR] [--no-peers] [--suggest] [--thorough] [--try \"A B ANGLE STRENGTH PASSES\"]...\n",
                 problem.c_str());
    return 2;
}

std::vector<std::string> KindHeader(const std::string& first) {
    std::vector<std::string> header{first};
    for (const KindInfo& k : Kinds()) header.push_back(k.name);
    return header;
}

double MeanGain(const SeedRun& run, const Method& m, double& worst, size_t& worstKind) {
    const Method& base = *FindMethod(run, "default");
    double sum = 0;
    worst = 1e300;
    for (size_t k = 0; k < run.scenes.size(); ++k) {
        const double gain = m.quality[k].psnr - base.quality[k].psnr;
        sum += gain;
        if (gain < worst) {
            worst = gain;
            worstKind = k;
        }
    }
    return sum / static_cast<double>(run.scenes.size());
}

// One figure of every method on every kind.
Table FigureTable(const SeedRun& run, const std::string& title, const std::function<std::string(const Quality&)>& cell,
                  bool withMeanGain) {
    Table t{title, KindHeader("method"), {}, ""};
    if (withMeanGain) t.header.push_back("mean gain");
    for (const Method& m : run.methods) {
        std::vector<std::string> row{m.name};
        bool complete = true;
        const bool photoOnly = m.name == "best quiet";
        for (size_t k = 0; k < run.scenes.size(); ++k) {
            const bool shown = m.ran[k] && (!photoOnly || k == static_cast<size_t>(Kind::Photo));
            row.push_back(shown ? cell(m.quality[k]) : "-");
            complete = complete && shown;
        }
        if (withMeanGain) {
            double worst = 0;
            size_t kind = 0;
            row.push_back(complete ? SignedFigure(MeanGain(run, m, worst, kind), 2) : "-");
        }
        t.rows.push_back(row);
    }
    return t;
}

std::vector<Table> FigureTables(const SeedRun& run) {
    const std::string seed = " (seed " + std::to_string(run.seed) + ")";
    return {
        FigureTable(run, "PSNR against the truth, dB" + seed, [](const Quality& q) { return Figure(q.psnr, 2); }, true),
        FigureTable(run, "SSIM against the truth" + seed, [](const Quality& q) { return Figure(q.ssim, 4); }, false),
        FigureTable(run, "PSNR over the edge pixels, dB" + seed, [](const Quality& q) { return Figure(q.edgePsnr, 2); },
                    false),
        FigureTable(run, "Damage: mean change where the input equalled the truth, levels" + seed,
                    [](const Quality& q) { return Figure(q.damage.meanChange, 3); }, false),
        FigureTable(run, "Pixels changed where the input equalled the truth, %" + seed,
                    [](const Quality& q) { return Figure(100 * q.damage.changedFraction, 2); }, false),
    };
}

Table PresetTable() {
    Table t{"The presets",
            {"preset", "method", "a", "b", "angle", "strength", "passes", "edge threshold", "reach", "detail", "for"},
            {},
            "The smoothing's values (a to passes) are those the method smooth uses; the last three, reconstruct's."};
    for (int32_t i = 0; i < kit::PresetCount(); ++i) {
        const kit::Preset& p = *kit::PresetAt(i);
        const kit::Settings s = kit::ApplyPreset(p, kit::DefaultSettings());
        const bool reconstructs = s.method == static_cast<int32_t>(morvinta::engine::Method::Reconstruct);
        const auto smooth = [&](int32_t v) { return reconstructs ? std::string("-") : std::to_string(v); };
        const auto own = [&](int32_t v) { return reconstructs ? std::to_string(v) : std::string("-"); };
        t.rows.push_back({p.name, reconstructs ? "reconstruct" : "smooth", smooth(s.thresholdA), smooth(s.thresholdB),
                          smooth(s.angleMask), smooth(s.strength), smooth(s.passCount), own(s.edgeThreshold),
                          own(s.reach), own(s.detail), p.summary});
    }
    return t;
}

Table SearchTable(const SeedRun& run) {
    Table t{"The search's best settings for each kind (seed " + std::to_string(run.seed) + ")",
            {"kind", "best found", "PSNR", "own preset", "its PSNR", "short by"},
            {},
            "The search scored " + std::to_string(run.scored) + " settings on this seed, each after 1 to " +
                std::to_string(kMaxSearchPasses) + " passes."};
    const Method& found = *FindMethod(run, "best found");
    for (size_t k = 0; k < run.scenes.size(); ++k) {
        const Method& own = *FindMethod(run, kOwnPreset[k]);
        t.rows.push_back({Kinds()[k].name, SettingsText(run.best[k].settings), Figure(found.quality[k].psnr, 2),
                          kOwnPreset[k], Figure(own.quality[k].psnr, 2),
                          Figure(found.quality[k].psnr - own.quality[k].psnr, 2)});
    }
    t.rows.push_back({"photo, damage at most " + Figure(kQuietDamage, 3), SettingsText(run.quietPhoto.settings),
                      Figure(FindMethod(run, "best quiet")->quality[static_cast<size_t>(Kind::Photo)].psnr, 2), "photo",
                      Figure(FindMethod(run, "photo")->quality[static_cast<size_t>(Kind::Photo)].psnr, 2),
                      Figure(FindMethod(run, "best quiet")->quality[static_cast<size_t>(Kind::Photo)].psnr -
                                 FindMethod(run, "photo")->quality[static_cast<size_t>(Kind::Photo)].psnr,
                             2)});
    return t;
}

struct Goal {
    std::string text;
    std::vector<std::string> figures;  // per seed
    std::vector<bool> met;
};

std::vector<Goal> Goals(const std::vector<SeedRun>& runs) {
    std::vector<Goal> goals(3 + Kinds().size() + 2 + 3);
    goals[0].text = "balanced: mean gain over default at least +0.70 dB";
    goals[1].text = "balanced: no kind loses more than 0.20 dB against default";
    for (size_t k = 0; k < Kinds().size(); ++k) {
        goals[2 + k].text = std::string(Kinds()[k].name) + ": " + kOwnPreset[k] + " within 0.20 dB of the best found";
    }
    const size_t photo = static_cast<size_t>(Kind::Photo);
    goals[2 + photo].text += " with damage at most " + Figure(kQuietDamage, 3);
    Goal& gain = goals[2 + Kinds().size()];
    Goal& damage = goals[3 + Kinds().size()];
    Goal& peers = goals[4 + Kinds().size()];
    gain.text = "photo: gains at least +0.80 dB on the photo";
    damage.text = "photo: damage at most 0.020 levels on the photo";
    peers.text = "the best setting found matches or beats the best peer's PSNR on every kind";
    // Whether any setting at all could meet the goals that share a preset or
    // bound the damage: when none can, no choice of preset will.
    Goal* const reach = &goals[5 + Kinds().size()];
    for (size_t i = 0; i < runs.front().shared.size(); ++i) {
        const SharedReach& r = runs.front().shared[i];
        reach[i].text = std::string("any one setting within 0.20 dB of the best on both ") +
                        Kinds()[static_cast<size_t>(r.first)].name + " and " + Kinds()[static_cast<size_t>(r.second)].name;
    }
    Goal& photoReach = reach[runs.front().shared.size()];
    photoReach.text = "any setting gains at least +" + Figure(kPhotoGain, 2) + " dB on the photo with damage at most " +
                      Figure(kQuietDamage, 3);
    for (const SeedRun& run : runs) {
        double worst = 0;
        size_t worstKind = 0;
        const Method& balanced = *FindMethod(run, "balanced");
        const double mean = MeanGain(run, balanced, worst, worstKind);
        goals[0].figures.push_back(SignedFigure(mean, 2) + " dB");
        goals[0].met.push_back(mean >= 0.70);
        goals[1].figures.push_back(SignedFigure(worst, 2) + " dB (" + Kinds()[worstKind].name + ")");
        goals[1].met.push_back(worst >= -0.20);
        const Method& found = *FindMethod(run, "best found");
        const Method& quiet = *FindMethod(run, "best quiet");
        for (size_t k = 0; k < Kinds().size(); ++k) {
            // The photo preset is measured against the best that keeps to its damage limit.
            const Method& against = k == photo ? quiet : found;
            const double gap = against.quality[k].psnr - FindMethod(run, kOwnPreset[k])->quality[k].psnr;
            goals[2 + k].figures.push_back(Figure(gap, 2) + " dB short");
            goals[2 + k].met.push_back(gap <= 0.20);
        }
        const Method& preset = *FindMethod(run, "photo");
        const double g = preset.quality[photo].psnr - FindMethod(run, "default")->quality[photo].psnr;
        gain.figures.push_back(SignedFigure(g, 2) + " dB");
        gain.met.push_back(g >= kPhotoGain);
        damage.figures.push_back(Figure(preset.quality[photo].damage.meanChange, 3) + " levels");
        damage.met.push_back(preset.quality[photo].damage.meanChange <= 0.020);
        double least = 1e300;
        size_t leastKind = 0;
        bool anyPeer = false;
        for (size_t k = 0; k < Kinds().size(); ++k) {
            double bestPeer = -1e300;
            for (const Method& m : run.methods) {
                if (m.kind == MethodKind::Peer && m.ran[k]) {
                    bestPeer = std::max(bestPeer, m.quality[k].psnr);
                    anyPeer = true;
                }
            }
            if (found.quality[k].psnr - bestPeer < least) {
                least = found.quality[k].psnr - bestPeer;
                leastKind = k;
            }
        }
        peers.figures.push_back(anyPeer ? "least lead " + SignedFigure(least, 2) + " dB (" + Kinds()[leastKind].name + ")"
                                        : "no peer ran");
        peers.met.push_back(anyPeer && least >= 0);
        for (size_t i = 0; i < run.shared.size(); ++i) {
            const SharedReach& r = run.shared[i];
            reach[i].figures.push_back("nearest " + Figure(-r.found.score, 2) + " dB short (" + SettingsText(r.found.settings) + ")");
            reach[i].met.push_back(r.found.score >= -0.20);
        }
        const double quietGain = quiet.quality[photo].psnr - FindMethod(run, "default")->quality[photo].psnr;
        photoReach.figures.push_back("at most " + SignedFigure(quietGain, 2) + " dB; " + SignedFigure(kPhotoGain, 2) +
                                     (run.damageForPhotoGain > 0 ? " dB takes damage " + Figure(run.damageForPhotoGain, 2)
                                                                 : " dB not reached with damage up to 0.5"));
        photoReach.met.push_back(quietGain >= kPhotoGain);
    }
    return goals;
}

Table GoalTable(const std::vector<Goal>& goals, const std::vector<SeedRun>& runs) {
    Table t{"Goals", {"goal"}, {}, ""};
    for (const SeedRun& run : runs) {
        t.header.push_back("seed " + std::to_string(run.seed));
        t.header.push_back("");
    }
    for (const Goal& g : goals) {
        std::vector<std::string> row{g.text};
        for (size_t i = 0; i < g.figures.size(); ++i) {
            row.push_back(g.figures[i]);
            row.push_back(g.met[i] ? "met" : "not met");
        }
        t.rows.push_back(row);
    }
    return t;
}

Table AdviceTable(const std::vector<AdviceCheck>& checks, uint32_t seed) {
    Table t{"The README's advice, tried (seed " + std::to_string(seed) + ")",
            {"you see", "the row said", "scene", "measured", "holds"},
            {},
            ""};
    for (const AdviceCheck& c : checks) t.rows.push_back({c.seen, c.change, c.scene, c.figures, c.verdict});
    return t;
}

// For each kind: the preset (other than default) and the peer setting with
// the best PSNR.
std::vector<SheetRow> SheetRows(const SeedRun& run) {
    std::vector<SheetRow> rows;
    for (size_t k = 0; k < run.scenes.size(); ++k) {
        const Method* bestPreset = nullptr;
        const Method* bestPeer = nullptr;
        for (const Method& m : run.methods) {
            if (m.kind == MethodKind::Preset && m.name != "default" &&
                (bestPreset == nullptr || m.quality[k].psnr > bestPreset->quality[k].psnr)) {
                bestPreset = &m;
            }
            if (m.kind == MethodKind::Peer && m.ran[k] && (bestPeer == nullptr || m.quality[k].psnr > bestPeer->quality[k].psnr)) {
                bestPeer = &m;
            }
        }
        SheetRow row;
        row.crop = MostAliasedCrop(run.scenes[k]);
        row.label = std::string(Kinds()[k].name) + " - best preset " + bestPreset->name +
                    (bestPeer != nullptr ? ", best peer " + bestPeer->name : "");
        row.panels = {&run.scenes[k].input, &run.scenes[k].truth, &FindMethod(run, "default")->outputs[k],
                      &bestPreset->outputs[k], bestPeer != nullptr ? &bestPeer->outputs[k] : nullptr};
        rows.push_back(row);
    }
    return rows;
}

void Suggest(const SeedRun& run, int32_t threads) {
    std::vector<const TestScene*> pointers;
    for (const TestScene& s : run.scenes) pointers.push_back(&s);
    Scorer scorer(pointers, threads);
    const std::vector<kit::Settings> grid = SearchGrid();
    const std::vector<PassScores> scores = scorer.ScoreAll(grid);
    std::vector<double> best, defaults;
    for (size_t k = 0; k < run.scenes.size(); ++k) {
        best.push_back(FindMethod(run, "best found")->quality[k].psnr);
        defaults.push_back(FindMethod(run, "default")->quality[k].psnr);
    }
    const auto show = [&](const char* name, const Objective& objective) {
        const Found f = Search(scorer, grid, scores, objective);
        std::printf("  %s\n    %s:", name, SettingsText(f.settings).c_str());
        const std::vector<PassScores> one = scorer.ScoreAll({f.settings});
        for (size_t k = 0; k < run.scenes.size(); ++k) {
            std::printf(" %+.2f", one[0].psnr[static_cast<size_t>(f.settings.passCount - 1)][k] - best[k]);
        }
        std::printf("; ");
        for (size_t k = 0; k < run.scenes.size(); ++k) {
            std::printf(" %+.2f", one[0].psnr[static_cast<size_t>(f.settings.passCount - 1)][k] - defaults[k]);
        }
        std::printf("\n");
    };
    std::printf("Settings the search proposes (seed %u; the figures are each kind's PSNR against its best found,\n"
                "then against the defaults):\n", run.seed);
    const int32_t lineArt = static_cast<int32_t>(Kind::LineArt), cel = static_cast<int32_t>(Kind::Cel);
    const int32_t text = static_cast<int32_t>(Kind::Text), cad = static_cast<int32_t>(Kind::Cad);
    show("balanced: most mean gain, no kind losing over 0.2 dB", MeanGainOver(defaults, 0.2));
    show("lines: most gain on line art and cel alike", LeastMarginOver({lineArt, cel}, {defaults[static_cast<size_t>(lineArt)], defaults[static_cast<size_t>(cel)]}));
    show("lines: nearest to the best on line art and cel alike", LeastMarginOver({lineArt, cel}, {best[static_cast<size_t>(lineArt)], best[static_cast<size_t>(cel)]}));
    show("lines: best cel with line art within 0.2 dB", PsnrWithFloor(cel, lineArt, best[static_cast<size_t>(lineArt)] - 0.2));
    show("lines: best line art with cel within 0.2 dB", PsnrWithFloor(lineArt, cel, best[static_cast<size_t>(cel)] - 0.2));
    show("thin: nearest to the best on text and cad alike", LeastMarginOver({text, cad}, {best[static_cast<size_t>(text)], best[static_cast<size_t>(cad)]}));
    show("pixel: best pixel art", PsnrOf(static_cast<int32_t>(Kind::PixelArt)));
    show("photo: best photo with damage within 0.02", PsnrWithDamageWithin(static_cast<int32_t>(Kind::Photo), kQuietDamage));
}

std::string Markdown(const std::vector<SeedRun>& runs, const std::vector<Table>& summary, double seconds, int32_t threads) {
    std::string md =
        "# Smoothing quality, measured\n\n"
        "Made by `bash scripts/quality.sh --update-docs` (the benchmark in `bench/quality/`); do not edit by hand.\n\n"
        "Each kind of picture is drawn by the benchmark's own code from a seed, " +
        std::to_string(kSceneSize) + " x " + std::to_string(kSceneSize) +
        " pixels, and rendered twice: with " + std::to_string(kSupersampling) + " x " + std::to_string(kSupersampling) +
        " samples in every pixel, averaged (the truth: what an exact anti-aliasing renderer gives), and with one "
        "sample at each pixel's centre (the aliased input). The filter runs on the input as the tool filters an "
        "8-bit RGB PNG. The presets were chosen on seed " +
        std::to_string(runs.front().seed) + "; seed " + std::to_string(runs.back().seed) +
        " draws new pictures of the same kinds, on which nothing was tuned.\n\n"
        "Figures: PSNR over the three channels against the truth; SSIM of the luma (Gaussian window of sigma 1.5, "
        "K1 0.01, K2 0.03); PSNR over the edge pixels only (those whose area meets more than one shape); damage, the "
        "mean change where the input already equalled the truth, and the share of those pixels changed at all. "
        "Peers: ffmpeg's `gblur` and `smartblur` (on each of R, G and B as a gray plane, so that no conversion to "
        "YUV adds its own error; a negative threshold blurs edges only) and ImageMagick's `-blur`, run on PNG files.\n\n"
        "The kinds:\n\n";
    for (const KindInfo& k : Kinds()) md += "- **" + std::string(k.name) + "**: " + k.what + "\n";
    md += "\n![Crops of each kind: input, truth, default, best preset and best peer, enlarged four times]"
          "(quality-sheet.png)\n\n"
          "Above, for each kind, the crop where the input strays furthest from the truth, enlarged four times: the "
          "input, the truth, the defaults' output, the best preset's and the best peer's (seed " +
          std::to_string(runs.front().seed) + ").\n\n";
    for (const Table& t : summary) md += AsMarkdown(t);
    for (const SeedRun& run : runs) {
        for (const Table& t : FigureTables(run)) md += AsMarkdown(t);
    }
    char line[200];
    std::snprintf(line, sizeof line, "The run took %.0f seconds on %d threads.\n", seconds, static_cast<int>(threads));
    return md + line;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        const bool hasValue = i + 1 < argc;
        if ((arg == "--seed" || arg == "--check-seed") && hasValue) {
            if (!ParseNumber(argv[++i], 0, 1000000, value)) return Usage(arg + " takes a number from 0 to 1000000");
            (arg == "--seed" ? options.seed : options.checkSeed) = static_cast<uint32_t>(value);
        } else if (arg == "--threads" && hasValue) {
            if (!ParseNumber(argv[++i], 1, 256, value)) return Usage("--threads takes a number from 1 to 256");
            options.threads = static_cast<int32_t>(value);
        } else if (arg == "--docs" && hasValue) {
            options.docs = argv[++i];
        } else if (arg == "--no-peers") {
            options.peers = false;
        } else if (arg == "--suggest") {
            options.suggest = true;
        } else if (arg == "--thorough") {
            options.thorough = true;
        } else if (arg == "--try" && hasValue) {
            kit::Settings s;
            if (!ParseTried(argv[++i], s)) {
                return Usage("--try takes five whole numbers in quotes: " + TriedRanges() +
                             ", as in --try \"96 96 8 128 1\"");
            }
            options.tried.push_back(s);
        } else {
            return Usage("unknown or incomplete argument '" + arg + "'");
        }
    }
    if (options.threads == 0) options.threads = kit::ThreadsFor(0);

    const auto start = std::chrono::steady_clock::now();
    std::vector<SeedRun> runs(2);
    runs[0].seed = options.seed;
    runs[1].seed = options.checkSeed;
    for (SeedRun& run : runs) {
        std::fprintf(stderr, "morvinta_quality: seed %u: drawing, searching, filtering and measuring\n", run.seed);
        run.scenes = RenderScenes(run.seed, kSceneSize, options.threads);
        RunSeed(run, options.threads, options.peers, options.thorough, options.tried);
        for (const std::string& p : run.peerProblems) std::fprintf(stderr, "morvinta_quality: %s\n", p.c_str());
    }
    const std::vector<AdviceCheck> advice = CheckAdvice(runs[0].scenes, options.threads);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<Table> summary = {GoalTable(Goals(runs), runs), PresetTable()};
    for (const SeedRun& run : runs) summary.push_back(SearchTable(run));
    summary.push_back(AdviceTable(advice, runs[0].seed));
    for (const SeedRun& run : runs) {
        for (const Table& t : FigureTables(run)) std::printf("%s\n", AsText(t).c_str());
    }
    for (const Table& t : summary) std::printf("%s\n", AsText(t).c_str());
    if (options.suggest) Suggest(runs[0], options.threads);
    std::printf("The run took %.1f s on %d threads.\n", seconds, static_cast<int>(options.threads));

    if (!options.docs.empty()) {
        std::string error;
        const std::string sheet = options.docs + "/quality-sheet.png", page = options.docs + "/quality.md";
        if (!WritePng(sheet, ComposeSheet(SheetRows(runs[0])), error)) {
            std::fprintf(stderr, "morvinta_quality: %s\n", error.c_str());
            return 1;
        }
        std::ofstream out(page);
        out << Markdown(runs, summary, seconds, options.threads);
        if (!out.flush()) {
            std::fprintf(stderr, "morvinta_quality: cannot write %s\n", page.c_str());
            return 1;
        }
        std::fprintf(stderr, "morvinta_quality: wrote %s and %s\n", page.c_str(), sheet.c_str());
    }
    return 0;
}
