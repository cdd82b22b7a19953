// morvinta_quality_real: the filter, its presets and other programs' filters
// on pictures no one here drew: drawings from openclipart, scikit-image's
// photographs aliased and clean, and a panned drawing for flicker.
//
//   morvinta_quality_real [--threads N] [--drawings N] [--cache DIR] [--docs DIR] [--tool PATH]
//                         [--smaa-script PATH] [--no-peers] [--no-smaa] [--no-search] [--search-drawings N]
//                         [--row "NAME: TOOL ARGS"]...
//
// Every set is split by a fixed rule into a half to choose settings on and a
// half to report on; the tables show both, labelled, and the goals are
// judged on the report half. Each --row adds the tool run with those
// arguments ("wide: --preset balanced --passes 3", or a method still to
// come), measured like the presets. The search (real_search.h) adds the seed
// method's best settings found on the choose half, unless --no-search.
#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "arguments.h"
#include "contact_sheet.h"
#include "flicker.h"
#include "metrics.h"
#include "morvinta/kit/pool.h"
#include "peers.h"
#include "picture_io.h"
#include "real_material.h"
#include "real_rows.h"
#include "real_search.h"
#include "report.h"
#include "smaa_peer.h"

using namespace morvinta::quality;
namespace kit = morvinta::kit;

namespace {

constexpr double kLossLine = -0.5;   // a picture "below" loses more than this against the defaults
constexpr int32_t kPanDrawings = 4;  // drawings of the report half panned for flicker

struct Options {
    MaterialOptions material;
    std::string docs;
    std::string tool;
    std::string smaaScript = "bench/quality/smaa.sh";
    bool peers = true;
    bool smaa = true;
    bool search = true;
    int32_t searchDrawings = 48;
    std::vector<Row> extra;
};

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "morvinta_quality_real: %s\nusage: morvinta_quality_real [--threads N] [--drawings N] [--cache DIR] "
                 "[--docs DIR] [--tool PATH] [--smaa-script PATH] [--no-peers] [--no-smaa] [--no-search] "
                 "[--search-drawings N] [--row \"NAME: TOOL ARGS\"]...\n",
                 problem.c_str());
    return 2;
}

// One row's figures on one picture.
struct Cell {
    bool ran = false;
    double psnr = 0;    // against the truth (clean photographs: against the original)
    double change = 0;  // mean absolute change from the input, levels
};

// Per-thread folders for the programs' files, removed at the end.
class Folders {
public:
    std::string Mine() {
        thread_local std::string folder;
        thread_local const Folders* owner = nullptr;
        if (owner != this || folder.empty()) {
            std::string error;
            folder = MakeTemporaryFolder(error);
            owner = this;
            std::lock_guard<std::mutex> lock(mutex_);
            made_.push_back(folder);
        }
        return folder;
    }
    ~Folders() {
        for (const std::string& f : made_) RemoveFolder(f);
    }

private:
    std::mutex mutex_;
    std::vector<std::string> made_;
};

double MeanChange(const Picture& a, const Picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
    return a.rgb.empty() ? 0 : sum / static_cast<double>(a.rgb.size());
}

// PSNR for sums, means and gains: above 60 dB counts as 60. The truth itself
// is rounded to 8-bit levels (58.9 dB for errors spread evenly within half a
// level), so nearer than that is as good as exact, and a picture whose input
// was exact already (a flag of upright stripes) would otherwise count any
// change of a level here and there as a loss of tens of dB.
constexpr double kPsnrCap = 60.0;
double Capped(double psnr) { return std::min(psnr, kPsnrCap); }

struct Run {
    std::vector<RealSet> sets;
    std::vector<Pan> pans;
    std::vector<Row> rows;
    std::vector<std::vector<std::vector<Cell>>> cells;  // [row][set][picture]
    std::vector<std::vector<double>> flicker, excess;   // [row][pan]
    std::map<std::tuple<size_t, size_t, size_t>, Picture> pageOutputs;  // (row, set, picture) -> a paged peer's output
    std::vector<std::string> problems;
};

void Evaluate(Run& run, const Options& options, Folders& folders) {
    struct Job {
        size_t set, picture;
        int32_t pan, frame;  // pan >= 0: a flicker frame
        const Picture* input;
    };
    std::vector<Job> jobs;
    for (size_t s = 0; s < run.sets.size(); ++s) {
        for (size_t p = 0; p < run.sets[s].pictures.size(); ++p) jobs.push_back({s, p, -1, 0, &run.sets[s].pictures[p].input});
    }
    for (size_t p = 0; p < run.pans.size(); ++p) {
        for (int32_t f = 0; f < kPanFrames; ++f) {
            jobs.push_back({0, 0, static_cast<int32_t>(p), f, &run.pans[p].input[static_cast<size_t>(f)]});
        }
    }
    run.cells.assign(run.rows.size(), {});
    run.flicker.assign(run.rows.size(), std::vector<double>(run.pans.size(), 0));
    run.excess = run.flicker;
    for (size_t r = 0; r < run.rows.size(); ++r) {
        Row& row = run.rows[r];
        run.cells[r].resize(run.sets.size());
        for (size_t s = 0; s < run.sets.size(); ++s) run.cells[r][s].resize(run.sets[s].pictures.size());
        if (!row.measured) {
            std::fprintf(stderr, "morvinta_quality_real: %s: not measured (%s)\n", row.name.c_str(), row.problem.c_str());
            continue;
        }
        const auto started = std::chrono::steady_clock::now();
        std::vector<Picture> outputs(jobs.size());
        std::vector<char> ran(jobs.size(), 0);  // not vector<bool>: threads write neighbours
        std::mutex problemMutex;
        std::string firstProblem;
        if (row.kind == RowKind::Smaa || row.kind == RowKind::Peer) {
            // Other programs run on pages of many pictures: one start a page.
            std::vector<const Picture*> inputs;
            for (const Job& j : jobs) inputs.push_back(j.input);
            std::string error;
            const std::string folder = folders.Mine();
            const bool done = row.kind == RowKind::Smaa
                                  ? RunSmaa(inputs, options.smaaScript, folder, outputs, error)
                                  : RunOnPages(inputs, [&](const Picture& page, Picture& out, std::string& e) {
                                        return RunPeer(row.peer, page, folders.Mine(), out, e);
                                    }, outputs, error, options.material.threads);
            if (done) {
                std::fill(ran.begin(), ran.end(), 1);
            } else {
                firstProblem = error;
            }
        } else {
            ParallelFor(static_cast<int32_t>(jobs.size()), options.material.threads, [&](int32_t i) {
                std::string error;
                const size_t at = static_cast<size_t>(i);
                ran[at] = RunRow(row, options.tool, *jobs[at].input, folders.Mine(), outputs[at], error) ? 1 : 0;
                if (ran[at] == 0) {
                    std::lock_guard<std::mutex> lock(problemMutex);
                    if (firstProblem.empty()) firstProblem = error;
                }
            });
        }
        if (!firstProblem.empty()) {
            run.problems.push_back(row.name + ": " + firstProblem);
            if (std::none_of(ran.begin(), ran.end(), [](char b) { return b != 0; })) {
                row.measured = false;
                row.problem = firstProblem;
            }
        }
        std::vector<std::vector<Picture>> panOut(run.pans.size(), std::vector<Picture>(kPanFrames));
        std::vector<bool> panComplete(run.pans.size(), true);
        for (size_t i = 0; i < jobs.size(); ++i) {
            const Job& j = jobs[i];
            if (j.pan >= 0) {
                panComplete[static_cast<size_t>(j.pan)] = panComplete[static_cast<size_t>(j.pan)] && ran[i] != 0;
                if (ran[i] != 0) panOut[static_cast<size_t>(j.pan)][static_cast<size_t>(j.frame)] = std::move(outputs[i]);
                continue;
            }
            if (ran[i] == 0) continue;
            const RealPicture& pic = run.sets[j.set].pictures[j.picture];
            Cell& c = run.cells[r][j.set][j.picture];
            c.ran = true;
            c.psnr = Psnr(pic.truth, outputs[i]);
            c.change = MeanChange(pic.input, outputs[i]);
            // Kept for the contact sheet, which shows the report half.
            if ((row.kind == RowKind::Smaa || row.kind == RowKind::Peer) && pic.half == Half::Report) {
                run.pageOutputs[{r, j.set, j.picture}] = std::move(outputs[i]);
            }
        }
        for (size_t p = 0; p < run.pans.size(); ++p) {
            if (!panComplete[p]) continue;
            run.flicker[r][p] = MeanFrameChange(panOut[p]);
            run.excess[r][p] = ExcessChange(panOut[p], run.pans[p].truth);
        }
        std::fprintf(stderr, "morvinta_quality_real: %-20s %zu pictures in %.1f s\n", row.name.c_str(), jobs.size(),
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

struct HalfFigures {
    size_t count = 0;
    bool complete = false;
    double meanPsnr = 0, meanGain = 0, shareBelow = 0, worstGain = 1e300;
    std::string worstName;
    double meanChange = 0, lowestPsnr = 1e300;
    std::string lowestName;
};

size_t RowIndex(const Run& run, const std::string& name) {
    for (size_t r = 0; r < run.rows.size(); ++r) {
        if (run.rows[r].name == name) return r;
    }
    return run.rows.size();
}

HalfFigures Figures(const Run& run, size_t row, size_t set, Half half) {
    HalfFigures f;
    const size_t base = RowIndex(run, "default");
    size_t below = 0;
    f.complete = run.rows[row].measured;
    for (size_t p = 0; p < run.sets[set].pictures.size(); ++p) {
        const RealPicture& pic = run.sets[set].pictures[p];
        if (pic.half != half) continue;
        const Cell& c = run.cells[row][set][p];
        const Cell& d = run.cells[base][set][p];
        if (!c.ran || !d.ran) {
            f.complete = false;
            continue;
        }
        ++f.count;
        f.meanPsnr += Capped(c.psnr);
        const double gain = Capped(c.psnr) - Capped(d.psnr);
        f.meanGain += gain;
        if (gain < kLossLine) ++below;
        if (gain < f.worstGain) {
            f.worstGain = gain;
            f.worstName = pic.name;
        }
        f.meanChange += c.change;
        if (c.psnr < f.lowestPsnr) {
            f.lowestPsnr = c.psnr;
            f.lowestName = pic.name;
        }
    }
    if (f.count == 0) {
        f.complete = false;
        return f;
    }
    const double n = static_cast<double>(f.count);
    f.meanPsnr /= n;
    f.meanGain /= n;
    f.meanChange /= n;
    f.shareBelow = static_cast<double>(below) / n;
    return f;
}

size_t HalfCount(const RealSet& set, Half half) {
    return static_cast<size_t>(std::count_if(set.pictures.begin(), set.pictures.end(),
                                             [&](const RealPicture& p) { return p.half == half; }));
}

std::string SetTitle(const RealSet& set) {
    return set.name + " (" + std::to_string(HalfCount(set, Half::Choose)) + " to choose on, " +
           std::to_string(HalfCount(set, Half::Report)) + " to report on)";
}

std::string Percent(double share) { return Figure(100 * share, 1) + "%"; }

Table GainTable(const Run& run, size_t set) {
    const RealSet& s = run.sets[set];
    Table t{SetTitle(s) + ": PSNR against the truth and gain over the defaults, dB", {"method"}, {}, ""};
    for (Half h : {Half::Choose, Half::Report}) {
        const std::string n = HalfName(h);
        t.header.insert(t.header.end(), {n + ": PSNR", n + ": gain", n + ": below -0.5", n + ": worst"});
    }
    for (size_t r = 0; r < run.rows.size(); ++r) {
        std::vector<std::string> row{run.rows[r].name};
        for (Half h : {Half::Choose, Half::Report}) {
            const HalfFigures f = Figures(run, r, set, h);
            if (!f.complete) {
                row.insert(row.end(), {"-", "-", "-", run.rows[r].measured ? "-" : "not measured"});
                continue;
            }
            const bool base = run.rows[r].name == "default";
            row.insert(row.end(), {Figure(f.meanPsnr, 2), SignedFigure(f.meanGain, 2), base ? "-" : Percent(f.shareBelow),
                                   base ? "-" : SignedFigure(f.worstGain, 2) + " " + f.worstName});
        }
        t.rows.push_back(row);
    }
    t.note = "gain: the mean over the half's pictures of each one's PSNR less the defaults'; below -0.5: the share that lose "
             "more than 0.5 dB; worst: the largest loss, with its picture. PSNR above 60 dB counts as 60 (the truth's own "
             "rounding to 8 bits).";
    return t;
}

Table HarmTable(const Run& run, size_t set) {
    const RealSet& s = run.sets[set];
    Table t{SetTitle(s) + ": harm, what each method changes in photographs free of aliasing", {"method"}, {}, ""};
    for (Half h : {Half::Choose, Half::Report}) {
        const std::string n = HalfName(h);
        t.header.insert(t.header.end(), {n + ": mean change", n + ": lowest PSNR"});
    }
    for (size_t r = 1; r < run.rows.size(); ++r) {
        std::vector<std::string> row{run.rows[r].name};
        for (Half h : {Half::Choose, Half::Report}) {
            const HalfFigures f = Figures(run, r, set, h);
            if (!f.complete) {
                row.insert(row.end(), {"-", run.rows[r].measured ? "-" : "not measured"});
                continue;
            }
            row.insert(row.end(), {Figure(f.meanChange, 3), Figure(f.lowestPsnr, 2) + " " + f.lowestName});
        }
        t.rows.push_back(row);
    }
    t.note = "mean change: levels per sample, averaged over the half's photographs; lowest PSNR: against the original, "
             "the photograph it is lowest on.";
    return t;
}

Table FlickerTable(const Run& run) {
    Table t{"Flicker: " + std::to_string(run.pans.size()) + " drawings of the report half panned by " +
                std::to_string(kPanStep) + "/" + std::to_string(kDrawingScale) + " pixel a frame, " +
                std::to_string(kPanFrames) + " frames",
            {"method", "frame-to-frame change", "against the truth's", "change not in the truth"},
            {},
            ""};
    double truth = 0;
    for (const Pan& p : run.pans) truth += MeanFrameChange(p.truth);
    truth /= std::max<double>(1, static_cast<double>(run.pans.size()));
    t.rows.push_back({"truth", Figure(truth, 3), "1.00", "0.000"});
    for (size_t r = 0; r < run.rows.size(); ++r) {
        if (!run.rows[r].measured || run.pans.empty()) {
            t.rows.push_back({run.rows[r].name, "-", "-", run.rows[r].measured ? "-" : "not measured"});
            continue;
        }
        double change = 0, excess = 0;
        for (size_t p = 0; p < run.pans.size(); ++p) {
            change += run.flicker[r][p];
            excess += run.excess[r][p];
        }
        change /= static_cast<double>(run.pans.size());
        excess /= static_cast<double>(run.pans.size());
        t.rows.push_back({run.rows[r].name, Figure(change, 3), Figure(truth > 0 ? change / truth : 0, 2), Figure(excess, 3)});
    }
    std::string names;
    for (const Pan& p : run.pans) names += (names.empty() ? "" : ", ") + p.name;
    t.note = "levels per sample between consecutive frames, each frame filtered alone; the last column is the mean of "
             "|output's change - truth's change|. Drawings: " + names + ".";
    return t;
}

// The goals, each judged on the report half for one row.
struct Goal {
    std::string text;   // in full
    std::string label;  // short, for the table of every row
    std::function<std::pair<std::string, bool>(size_t row)> judge;  // figure, met
};

std::vector<Goal> Goals(const Run& run) {
    const size_t drawings = 0, photos = 1, clean = 2;
    const HalfFigures baseHarm = Figures(run, RowIndex(run, "default"), clean, Half::Report);
    const auto report = [&run](size_t r, size_t set) { return Figures(run, r, set, Half::Report); };
    const double limit = baseHarm.meanChange + 1e-9;
    return {
        {"must: drawings gain at least +1.00 dB over the defaults", "drawings +1.00",
         [=](size_t r) {
             const HalfFigures f = report(r, drawings);
             return std::make_pair(SignedFigure(f.meanGain, 2) + " dB", f.meanGain >= 1.0);
         }},
        {"must: at most 5% of drawings below -0.5 dB (the worst shown)", "at most 5% below",
         [=](size_t r) {
             const HalfFigures f = report(r, drawings);
             return std::make_pair(Percent(f.shareBelow) + ", worst " + SignedFigure(f.worstGain, 2) + " " + f.worstName,
                                   f.shareBelow <= 0.05);
         }},
        {"must: aliased photographs gain at least +0.50 dB", "photos +0.50",
         [=](size_t r) {
             const HalfFigures f = report(r, photos);
             return std::make_pair(SignedFigure(f.meanGain, 2) + " dB", f.meanGain >= 0.5);
         }},
        {"must: clean photographs changed no more than by the defaults (" + Figure(baseHarm.meanChange, 3) + " levels)",
         "harm at most the defaults'",
         [=](size_t r) {
             const HalfFigures f = report(r, clean);
             return std::make_pair(Figure(f.meanChange, 3) + " levels", f.meanChange <= limit);
         }},
        {"aim: drawings +2.00 dB with none below -0.5 dB", "aim: drawings +2.00, none below",
         [=](size_t r) {
             const HalfFigures f = report(r, drawings);
             return std::make_pair(SignedFigure(f.meanGain, 2) + " dB, " + Percent(f.shareBelow) + " below",
                                   f.meanGain >= 2.0 && f.shareBelow == 0);
         }},
        {"aim: aliased photographs +1.50 dB at no more harm than the defaults'", "aim: photos +1.50",
         [=](size_t r) {
             const HalfFigures f = report(r, photos), h = report(r, clean);
             return std::make_pair(SignedFigure(f.meanGain, 2) + " dB at " + Figure(h.meanChange, 3) + " levels",
                                   f.meanGain >= 1.5 && h.meanChange <= limit);
         }},
        {"beats every peer that harms clean photographs no more, on drawings and on aliased photographs",
         "beats the peers at its harm",
         [=, &run](size_t r) {
             const HalfFigures own = report(r, clean);
             double least = 1e300;
             std::string where;
             for (size_t set : {drawings, photos}) {
                 const double mine = report(r, set).meanGain;
                 for (size_t p = 0; p < run.rows.size(); ++p) {
                     if (!run.rows[p].IsPeer() || !run.rows[p].measured) continue;
                     const HalfFigures harm = report(p, clean);
                     if (!harm.complete || harm.meanChange > own.meanChange + 1e-9) continue;
                     const double lead = mine - report(p, set).meanGain;
                     if (lead < least) {
                         least = lead;
                         where = run.rows[p].name + " on " + run.sets[set].name;
                     }
                 }
             }
             if (least > 1e299) return std::make_pair(std::string("no peer harms as little"), true);
             return std::make_pair("least lead " + SignedFigure(least, 2) + " dB (" + where + ")", least >= 0);
         }},
    };
}

bool Judgeable(const Run& run, size_t r) {
    if (r >= run.rows.size() || !run.rows[r].measured) return false;
    for (size_t set = 0; set < run.sets.size(); ++set) {
        if (!Figures(run, r, set, Half::Report).complete) return false;
    }
    return true;
}

std::string ArgsText(const std::vector<std::string>& args) {
    std::string a;
    for (const std::string& s : args) a += (a.empty() ? "" : " ") + s;
    return a;
}

// The goals beside the reconstruction method's figures.
Table GoalTable(const Run& run) {
    const size_t r = RowIndex(run, kReconstructRow);
    Table t{"Goals: " + std::string(kReconstructRow) + " (morvinta " + ArgsText(ReconstructArgs()) + "), report half",
            {"goal", "figure", ""},
            {},
            ""};
    for (const Goal& g : Goals(run)) {
        if (!Judgeable(run, r)) {
            t.rows.push_back({g.text, "not measured", ""});
            continue;
        }
        const auto [figure, met] = g.judge(r);
        t.rows.push_back({g.text, figure, met ? "met" : "not met"});
    }
    t.rows.push_back({"speed: at least half the seed's method's rate at 1080p 4:2:0 on 8 threads", "in scripts/bench.sh", ""});
    if (r < run.rows.size() && !run.rows[r].measured) t.note = "Not measured: " + run.rows[r].problem;
    return t;
}

// The same goals tried on every row of the tool: where the presets stand.
Table GoalsByRow(const Run& run) {
    const std::vector<Goal> goals = Goals(run);
    Table t{"The same goals for every row of the tool (report half)", {"method"}, {}, ""};
    for (const Goal& g : goals) t.header.push_back(g.label);
    for (size_t r = 0; r < run.rows.size(); ++r) {
        if (run.rows[r].kind != RowKind::Tool || run.rows[r].name == "default") continue;
        std::vector<std::string> row{run.rows[r].name};
        for (const Goal& g : goals) {
            if (!Judgeable(run, r)) {
                row.push_back("not measured");
                continue;
            }
            const auto [figure, met] = g.judge(r);
            // The worst picture's name is in the set's own table.
            row.push_back(figure.substr(0, figure.find(", worst")) + (met ? " met" : " not met"));
        }
        t.rows.push_back(row);
    }
    return t;
}

Table RowTable(const Run& run) {
    Table t{"The rows", {"method", "what runs"}, {}, ""};
    for (const Row& r : run.rows) {
        std::string what;
        switch (r.kind) {
            case RowKind::Input: what = "nothing: the aliased input"; break;
            case RowKind::Tool:
                what = "morvinta";
                for (const std::string& a : r.toolArgs) what += " " + a;
                break;
            case RowKind::Peer: what = r.peer.program + " " + r.peer.filter; break;
            case RowKind::Fxaa: what = "FXAA 3.11 quality preset 12 (subpix 0.75, thresholds 0.166 and 0.0833), ours"; break;
            case RowKind::Smaa: what = "vkBasalt's SMAA (its defaults) on mpv's Vulkan swapchain, lavapipe, Xvfb"; break;
        }
        if (!r.measured) what += " (not measured: " + r.problem + ")";
        t.rows.push_back({r.name, what});
    }
    return t;
}

// The sheets' columns: the real pictures' shows the best of the presets that
// are safe, those that change clean photographs no more than the defaults.
const std::vector<std::string>& RealSheetColumns() {
    static const std::vector<std::string> columns = {"input", "truth", "default", "safe preset", "best peer"};
    return columns;
}

// Crops of real pictures for the contact sheet, from the report half: for
// drawings and aliased photographs, the most aliased picture and the one the
// best safe preset (best on both sets among those that harm clean
// photographs no more than the defaults) does worst on; for clean
// photographs, the one it changes most.
std::vector<SheetRow> SheetRows(Run& run, const Options& options, Folders& folders, std::vector<Picture>& keep) {
    std::vector<SheetRow> rows;
    size_t bestPreset = RowIndex(run, "default");
    double bestGain = -1e300;
    const double defaultHarm = Figures(run, RowIndex(run, "default"), 2, Half::Report).meanChange;
    for (size_t r = 0; r < run.rows.size(); ++r) {
        const bool preset = run.rows[r].toolArgs.size() == 2 && run.rows[r].toolArgs[0] == "--preset";
        if (!preset || !run.rows[r].measured) continue;
        const HalfFigures f = Figures(run, r, 0, Half::Report), g = Figures(run, r, 1, Half::Report);
        const HalfFigures clean = Figures(run, r, 2, Half::Report);
        if (!clean.complete || clean.meanChange > defaultHarm) continue;
        if (f.complete && g.complete && f.meanGain + g.meanGain > bestGain) {
            bestGain = f.meanGain + g.meanGain;
            bestPreset = r;
        }
    }
    keep.reserve(64);
    for (size_t set = 0; set < run.sets.size(); ++set) {
        const RealSet& s = run.sets[set];
        std::vector<size_t> chosen;
        size_t mostAliased = s.pictures.size(), worst = s.pictures.size();
        double aliasing = -1, worstGain = 1e300;
        for (size_t p = 0; p < s.pictures.size(); ++p) {
            if (s.pictures[p].half != Half::Report) continue;
            const Cell& in = run.cells[0][set][p];
            const double gain = run.cells[bestPreset][set][p].psnr - run.cells[RowIndex(run, "default")][set][p].psnr;
            if (s.kind != SetKind::CleanPhotos && in.ran && kPsnrCap - Capped(in.psnr) > aliasing) {
                aliasing = kPsnrCap - Capped(in.psnr);
                mostAliased = p;
            }
            const double bad = s.kind == SetKind::CleanPhotos ? -run.cells[bestPreset][set][p].change : gain;
            if (run.cells[bestPreset][set][p].ran && bad < worstGain) {
                worstGain = bad;
                worst = p;
            }
        }
        for (size_t p : {mostAliased, worst}) {
            if (p < s.pictures.size() && std::find(chosen.begin(), chosen.end(), p) == chosen.end()) chosen.push_back(p);
        }
        for (size_t p : chosen) {
            const bool worstOne = p == worst;
            const RealPicture& pic = s.pictures[p];
            // The best peer on this picture.
            size_t bestPeer = run.rows.size();
            for (size_t r = 0; r < run.rows.size(); ++r) {
                if (!run.rows[r].IsPeer() || !run.cells[r][set][p].ran) continue;
                if (bestPeer == run.rows.size() || run.cells[r][set][p].psnr > run.cells[bestPeer][set][p].psnr) bestPeer = r;
            }
            std::vector<const Picture*> panels = {&pic.input, &pic.truth};
            const std::string shortName = pic.name.substr(pic.name.rfind('/') + 1);
            std::string label = s.name + ": " + shortName + " - " + run.rows[bestPreset].name;
            for (size_t r : {RowIndex(run, "default"), bestPreset, bestPeer}) {
                if (r >= run.rows.size()) {
                    panels.push_back(nullptr);
                    continue;
                }
                Picture out;
                std::string error;
                bool ok = false;
                if (run.rows[r].kind == RowKind::Smaa || run.rows[r].kind == RowKind::Peer) {
                    const auto it = run.pageOutputs.find({r, set, p});
                    ok = it != run.pageOutputs.end();
                    if (ok) out = it->second;
                } else {
                    ok = RunRow(run.rows[r], options.tool, pic.input, folders.Mine(), out, error);
                }
                keep.push_back(ok ? out : Picture{});
                panels.push_back(ok ? &keep.back() : nullptr);
            }
            if (bestPeer < run.rows.size()) label += ", " + run.rows[bestPeer].name;
            TestScene scene;
            scene.truth = pic.truth;
            // The most aliased picture: the crop where the input strays
            // furthest from the truth; the preset's worst: where its output does.
            scene.input = worstOne && panels[3] != nullptr ? *panels[3] : pic.input;
            SheetRow row;
            // The sheet's bitmap font has lower case only.
            for (char& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            row.label = label;
            row.crop = MostAliasedCrop(scene);
            row.panels = panels;
            rows.push_back(row);
        }
    }
    return rows;
}

std::string Markdown(const Run& run, const std::vector<Table>& tables, double seconds, int32_t threads) {
    std::string md =
        "# Smoothing quality on real pictures, measured\n\n"
        "Made by `bash scripts/quality.sh --update-docs` (`bench/quality/real_main.cpp`); do not edit by hand.\n\n"
        "Pictures no one here drew:\n\n"
        "- **drawings**: Debian's `openclipart-svg`, every `.svg` resolved through its links and taken once, without "
        "those that hold text (their pixels depend on the fonts installed) or embedded bitmaps, in the order of a hash "
        "of the resolved path; the first that are not nearly blank (1% of pixels or more away from the most common "
        "colour) are kept. Each is rendered by `rsvg-convert` on white with its longer side " +
        std::to_string(kDrawingSize * kDrawingScale) + " pixels; the truth is the render averaged over " +
        std::to_string(kDrawingScale) + " x " + std::to_string(kDrawingScale) +
        " blocks, the input one sample of each block.\n"
        "- **aliased photos**: scikit-image's sample photographs (Debian's `python3-skimage`), the truth averaged over " +
        std::to_string(kPhotoScale) + " x " + std::to_string(kPhotoScale) + " blocks, the input one sample of each.\n"
        "- **clean photos**: the same photographs as they are, free of aliasing: every change is harm.\n\n"
        "A fixed rule splits each set into a half to choose settings on and a half to report on: drawings by a second "
        "hash of the resolved path (a file reached through two links is in one half), photographs by their group in "
        "turn, near-duplicates (the two motorcycle views, the two retina pictures) in one group. The goals and every "
        "claim come from the report half.\n\n"
        "![Crops of real pictures: input, truth, default, the best safe preset and the best peer, enlarged four times]"
        "(quality-real-sheet.png)\n\n";
    for (const Table& t : tables) md += AsMarkdown(t);
    char line[200];
    std::snprintf(line, sizeof line, "The run took %.0f seconds on %d threads (%zu drawings).\n", seconds,
                  static_cast<int>(threads), run.sets[0].pictures.size());
    return md + line;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    options.material.cache = "build/quality/real";
    bool threadsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--threads" && hasValue) {
            if (!ParseNumber(argv[++i], 1, 256, value)) return Usage("--threads takes a number from 1 to 256");
            options.material.threads = static_cast<int32_t>(value);
            threadsGiven = true;
        } else if (arg == "--drawings" && hasValue) {
            if (!ParseNumber(argv[++i], 2, 8000, value)) return Usage("--drawings takes a number from 2 to 8000");
            options.material.drawings = static_cast<int32_t>(value);
        } else if (arg == "--cache" && hasValue) {
            options.material.cache = argv[++i];
        } else if (arg == "--docs" && hasValue) {
            options.docs = argv[++i];
        } else if (arg == "--tool" && hasValue) {
            options.tool = argv[++i];
        } else if (arg == "--smaa-script" && hasValue) {
            options.smaaScript = argv[++i];
        } else if (arg == "--no-peers") {
            options.peers = false;
        } else if (arg == "--no-smaa") {
            options.smaa = false;
        } else if (arg == "--no-search") {
            options.search = false;
        } else if (arg == "--search-drawings" && hasValue) {
            if (!ParseNumber(argv[++i], 4, 8000, value)) return Usage("--search-drawings takes a number from 4 to 8000");
            options.searchDrawings = static_cast<int32_t>(value);
        } else if (arg == "--row" && hasValue) {
            Row row;
            if (!ParseToolRow(argv[++i], row)) return Usage("--row takes \"NAME: TOOL ARGUMENTS\"");
            options.extra.push_back(row);
        } else {
            return Usage("unknown or incomplete argument '" + arg + "'");
        }
    }
    if (!threadsGiven) options.material.threads = kit::ThreadsFor(0);
    if (options.tool.empty()) {
        options.tool = (std::filesystem::path(argv[0]).parent_path() / "../../tool/morvinta").lexically_normal().string();
    }
    const auto start = std::chrono::steady_clock::now();
    Folders folders;
    Run run;
    std::filesystem::create_directories(options.material.cache);
    run.sets = LoadMaterial(options.material, run.problems);
    for (const RealSet& s : run.sets) std::fprintf(stderr, "morvinta_quality_real: %s\n", SetTitle(s).c_str());

    // Flicker: the first drawings of the report half that are at least 128
    // pixels each way, rendered again at 8x and panned.
    for (const RealPicture& p : run.sets[0].pictures) {
        if (static_cast<int32_t>(run.pans.size()) >= kPanDrawings) break;
        if (p.half != Half::Report || std::min(p.truth.width, p.truth.height) < 128) continue;
        Picture render;
        std::string error;
        if (!RenderSvg(options.material.clipartRoot + "/" + p.name + ".svg", kDrawingSize * kDrawingScale, folders.Mine(),
                       render, error)) {
            run.problems.push_back("flicker: " + error);
            continue;
        }
        run.pans.push_back(PanFrames(p.name, render));
    }

    run.rows = StandardRows(options.peers, options.smaa, options.extra);
    if (options.search) {
        // The search's rows go beside the tool's others.
        const std::vector<Row> searched = SearchOnChooseHalf(run.sets, {options.searchDrawings, options.material.threads});
        const auto after = std::find_if(run.rows.begin(), run.rows.end(), [](const Row& r) { return r.name == kReconstructRow; });
        run.rows.insert(after + 1, searched.begin(), searched.end());
    }
    ProbeToolRows(run.rows, options.tool, folders.Mine());
    if (std::count_if(run.rows.begin(), run.rows.end(), [](const Row& r) { return r.kind == RowKind::Tool && r.measured; }) == 0) {
        std::fprintf(stderr, "morvinta_quality_real: the tool %s does not run\n", options.tool.c_str());
        return 1;
    }
    Evaluate(run, options, folders);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<Table> tables = {GoalTable(run), GoalsByRow(run)};
    for (size_t s = 0; s < run.sets.size(); ++s) {
        tables.push_back(run.sets[s].kind == SetKind::CleanPhotos ? HarmTable(run, s) : GainTable(run, s));
    }
    tables.push_back(FlickerTable(run));
    tables.push_back(RowTable(run));
    for (const Table& t : tables) std::printf("%s\n", AsText(t).c_str());
    for (const std::string& p : run.problems) std::fprintf(stderr, "morvinta_quality_real: %s\n", p.c_str());
    std::printf("The run took %.1f s on %d threads.\n", seconds, static_cast<int>(options.material.threads));

    if (!options.docs.empty()) {
        std::vector<Picture> keep;
        const std::vector<SheetRow> rows = SheetRows(run, options, folders, keep);
        std::string error;
        const std::string sheet = options.docs + "/quality-real-sheet.png", page = options.docs + "/quality-real.md";
        if (!WritePng(sheet, ComposeSheet(rows, RealSheetColumns()), error)) {
            std::fprintf(stderr, "morvinta_quality_real: %s\n", error.c_str());
            return 1;
        }
        std::ofstream out(page);
        out << Markdown(run, tables, seconds, options.material.threads);
        if (!out.flush()) {
            std::fprintf(stderr, "morvinta_quality_real: cannot write %s\n", page.c_str());
            return 1;
        }
        std::fprintf(stderr, "morvinta_quality_real: wrote %s and %s\n", page.c_str(), sheet.c_str());
    }
    return 0;
}
