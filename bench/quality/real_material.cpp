/*
 * Builds three sets of picture pairs, a truth and an input to be judged against it. Drawings are
 * listed in a repeatable order, rendered by an outside program in parallel batches, then reduced
 * twice: by averaging for the truth and by single samples for the input. Photographs go through
 * the same two reductions one after another, and are also kept whole as a third set. Both paths
 * look in the cache folder first and run an outside program only when it has no usable result.
 * Order and halves come from names alone, so neither thread timing nor directory order affects
 * them.
 */
#include "real_material.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "peers.h"
#include "picture_io.h"

namespace morvinta::quality {
namespace fs = std::filesystem;
namespace {

// The salt that separates the split from the order, so that the first
// drawings kept are not all of one half.
constexpr const char* kHalfSalt = "half:";

// No rendering may hang the run: a drawing that takes longer is left out.
constexpr const char* kRenderSeconds = "20";

bool HoldsAny(const std::string& text, const std::vector<const char*>& needles) {
    for (const char* n : needles) {
        if (text.find(n) != std::string::npos) return true;
    }
    return false;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "animals/bat_orlando_karam_.svg" -> "animals__bat_orlando_karam_"
std::string CacheKey(const std::string& relative) {
    std::string key = relative.substr(0, relative.size() - 4);
    std::string out;
    for (char c : key) {
        if (c == '/') {
            // A slash would need a matching subfolder in the cache; flattening the path keeps the
            // files directly in the one folder LoadDrawings creates.
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

// Uses the overload that takes an error code, so a path that cannot be examined counts as absent
// instead of throwing.
bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

// Leaves a file holding one newline. Its presence is the whole message: LoadDrawing tests whether
// the marker exists and does not read it.
void Touch(const std::string& path) { std::ofstream(path).put('\n'); }

// Tries the known install folders in order and accepts the first that holds astronaut.png, so an
// empty or partial folder is passed over. An empty result means none was found, which LoadPhotos
// reports as a problem.
std::string FindPhotoFolder() {
    for (const char* f : {"/usr/lib/python3/dist-packages/skimage/data", "/usr/share/python3-skimage/data"}) {
        if (Exists(std::string(f) + "/astronaut.png")) return f;
    }
    return "";
}

// The drawing's truth and input, from the cache or rendered now. Returns
// false when it is left out (blank, too thin, or it would not render).
struct DrawingOutcome {
    bool kept = false;
    std::string problem;
    RealPicture picture;
};

// Tries the left-out marker, then the cached pair, then a new render. Runs on worker threads, so
// what it learns goes into the returned outcome, and `scratch` must belong to the calling thread
// alone. The cache key is made from the name only: after changing the size, the scale or the blank
// test, old entries still answer until the cache is emptied.
DrawingOutcome LoadDrawing(const std::string& root, const std::string& relative, const std::string& cache,
                           const std::string& scratch) {
    DrawingOutcome outcome;
    const std::string key = cache + "/" + CacheKey(relative);
    outcome.picture.name = relative.substr(0, relative.size() - 4);
    outcome.picture.half = DrawingHalf(relative);
    // The marker wins over any cached pictures. The outcome has no problem text here, so a drawing
    // that failed to render is reported in the run that tried it and is left out silently in later
    // ones.
    if (Exists(key + ".left-out")) return outcome;
    std::string error;
    // Both files must be readable; if one is missing or damaged the drawing is rendered again and
    // the pair rewritten.
    if (ReadPng(key + ".truth.png", outcome.picture.truth, error) && ReadPng(key + ".input.png", outcome.picture.input, error)) {
        outcome.kept = true;
        return outcome;
    }
    Picture render;
    // The render is asked for at 256 * 8 = 2048 pixels on the longer side, so that reducing by 8
    // gives a truth of 256.
    if (!RenderSvg(root + "/" + relative, kDrawingSize * kDrawingScale, scratch, render, error)) {
        outcome.problem = relative + ": " + error;
        Touch(key + ".left-out");
        return outcome;
    }
    Picture truth = AverageDown(render, kDrawingScale);
    // The test is on the reduced picture. With a longer side of 256, a shorter side under 32 means
    // a shape more elongated than 8 to 1.
    if (NearlyBlank(truth) || std::min(truth.width, truth.height) < 32) {
        Touch(key + ".left-out");
        return outcome;
    }
    outcome.picture.truth = truth;
    outcome.picture.input = PointSample(render, kDrawingScale);
    // A failed write costs only the cache entry: the pictures are already in memory, so the
    // drawing is kept and the error is passed on as a problem.
    if (!WritePng(key + ".truth.png", outcome.picture.truth, error) ||
        !WritePng(key + ".input.png", outcome.picture.input, error)) {
        outcome.problem = error;
    }
    outcome.kept = true;
    return outcome;
}

void LoadDrawings(const MaterialOptions& options, RealSet& set, std::vector<std::string>& problems) {
    if (!Exists(options.clipartRoot)) {
        problems.push_back("no drawings: " + options.clipartRoot + " is missing (Debian's openclipart-svg)");
        return;
    }
    if (!ProgramAvailable("rsvg-convert")) {
        problems.push_back("no drawings: rsvg-convert is missing (Debian's librsvg2-bin)");
        return;
    }
    const std::string cache = options.cache + "/drawings";
    fs::create_directories(cache);
    const std::vector<std::string> candidates = DrawingCandidates(options.clipartRoot);
    std::fprintf(stderr, "morvinta_quality_real: %zu drawings without text or bitmaps; keeping the first %d that are not blank\n",
                 candidates.size(), static_cast<int>(options.drawings));
    // One scratch folder per worker, because RenderSvg uses fixed file names inside the folder it
    // is given and two renders sharing one would overwrite each other.
    std::vector<std::string> scratch(static_cast<size_t>(options.threads));
    for (std::string& s : scratch) {
        std::string error;
        s = MakeTemporaryFolder(error);
    }
    // In batches, in the rule's order, until enough are kept: the kept
    // drawings do not depend on the number of threads.
    const size_t batch = static_cast<size_t>(options.threads) * 8;
    int32_t leftOut = 0;
    for (size_t first = 0; first < candidates.size() && set.pictures.size() < static_cast<size_t>(options.drawings);
         first += batch) {
        // The last batch may be short. With 4 threads a batch is 32 drawings, so 70 candidates are
        // taken as 32, 32 and 6.
        const size_t count = std::min(batch, candidates.size() - first);
        std::vector<DrawingOutcome> outcomes(count);
        std::atomic<int32_t> next{0};
        std::vector<std::thread> workers;
        for (int32_t t = 0; t < options.threads; ++t) {
            // `t` is captured by value because the loop goes on changing it while the worker runs;
            // the rest is by reference, which holds because the workers are joined before the
            // batch's variables go away.
            workers.emplace_back([&, t] {
                // The atomic counter gives each index to one worker, so every slot of `outcomes`
                // has a single writer and needs no lock. A slow render holds up its own worker
                // while the others take the remaining indices.
                for (int32_t i = next++; i < static_cast<int32_t>(count); i = next++) {
                    outcomes[static_cast<size_t>(i)] =
                        LoadDrawing(options.clipartRoot, candidates[first + static_cast<size_t>(i)], cache,
                                    scratch[static_cast<size_t>(t)]);
                }
            });
        }
        for (std::thread& w : workers) w.join();
        // Read on this thread after the join and in index order, not in order of completion, so
        // the pictures and the problems come out in the same sequence whatever the timing.
        for (DrawingOutcome& o : outcomes) {
            if (!o.problem.empty()) problems.push_back(o.problem);
            if (!o.kept) {
                ++leftOut;
                continue;
            }
            // A batch can hold more good drawings than are still wanted. The surplus is dropped
            // here, though its renders stay in the cache for a run that asks for more.
            if (set.pictures.size() < static_cast<size_t>(options.drawings)) set.pictures.push_back(std::move(o.picture));
        }
        std::fprintf(stderr, "\rmorvinta_quality_real: drawings: %zu kept, %d left out", set.pictures.size(),
                     static_cast<int>(leftOut));
    }
    std::fprintf(stderr, "\n");
    for (const std::string& s : scratch) RemoveFolder(s);
}

// Fills both photograph sets in one pass, so they hold the same names in the same order. A
// photograph that cannot be converted is missing from both and adds one problem; the others still
// load.
void LoadPhotos(const MaterialOptions& options, RealSet& aliased, RealSet& clean, std::vector<std::string>& problems) {
    const std::string folder = options.photoFolder.empty() ? FindPhotoFolder() : options.photoFolder;
    if (folder.empty() || !Exists(folder)) {
        problems.push_back("no photographs: scikit-image's data folder is missing (Debian's python3-skimage)");
        return;
    }
    const std::string cache = options.cache + "/photos";
    fs::create_directories(cache);
    for (const PhotoEntry& e : PhotoEntries()) {
        const std::string stem = fs::path(e.file).stem().string();
        const std::string png = cache + "/" + stem + ".png";
        std::string error;
        Picture photo;
        // The converted PNG serves as the cache and is read before ImageMagick is tried, so a
        // later run needs neither the conversion nor the original picture file.
        if (!ReadPng(png, photo, error)) {
            // ImageMagick brings JPEG, gray and palette files to 8-bit RGB.
            const int status = RunProgram({"convert", folder + "/" + e.file, "-alpha", "off", "-colorspace", "sRGB",
                                           "-depth", "8", "PNG24:" + png},
                                          cache + "/convert.log");
            // A zero status is not enough: the PNG must also read back, as it is the file the next
            // run will rely on.
            if (status != 0 || !ReadPng(png, photo, error)) {
                problems.push_back(std::string("photograph ") + e.file + " left out: " + FirstLine(cache + "/convert.log"));
                continue;
            }
        }
        RealPicture a;
        a.name = stem;
        a.half = PhotoHalf(e.group);
        a.truth = AverageDown(photo, kPhotoScale);
        a.input = PointSample(photo, kPhotoScale);
        aliased.pictures.push_back(std::move(a));
        RealPicture c;
        c.name = stem;
        c.half = PhotoHalf(e.group);
        c.truth = photo;
        c.input = photo;
        clean.pictures.push_back(std::move(c));
    }
}

}  // namespace

const char* HalfName(Half half) { return half == Half::Choose ? "choose" : "report"; }

// The cast to an unsigned byte matters for names outside ASCII: where char is signed, a negative
// value would be sign-extended and flip the upper bits of `h`. The multiplication is meant to wrap
// at 64 bits. Changing anything here reorders the drawings and can move them to the other half.
uint64_t NameHash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Rows and columns beyond the last full block are ignored: with n = 4, a width of 10 gives 2
// output pixels and the last 2 columns go unused. `n` must be positive. PointSample computes its
// size the same way, so the two results line up pixel for pixel.
Picture AverageDown(const Picture& picture, int32_t n) {
    Picture out;
    out.width = picture.width / n;
    out.height = picture.height / n;
    out.rgb.resize(out.Pixels() * 3);
    const uint32_t area = static_cast<uint32_t>(n * n);
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            uint32_t sum[3] = {0, 0, 0};
            for (int32_t j = 0; j < n; ++j) {
                const uint8_t* row = &picture.rgb[(static_cast<size_t>(y * n + j) * static_cast<size_t>(picture.width) +
                                                   static_cast<size_t>(x * n)) * 3];
                // Walks the block's n pixels as 3n bytes, with i % 3 choosing the channel. At n =
                // 8 a channel's sum is at most 64 * 255 = 16320, far inside 32 bits.
                for (int32_t i = 0; i < n * 3; ++i) sum[i % 3] += row[i];
            }
            uint8_t* at = &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 3];
            // Adding half the area rounds to nearest, with halves going up: for n = 4 a sum of 40
            // is 2.5 on average and gives (40 + 8) / 16 = 3.
            for (size_t c = 0; c < 3; ++c) at[c] = static_cast<uint8_t>((sum[c] + area / 2) / area);
        }
    }
    return out;
}

Picture PointSample(const Picture& picture, int32_t n) {
    Picture out;
    out.width = picture.width / n;
    out.height = picture.height / n;
    out.rgb.resize(out.Pixels() * 3);
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            // Takes the pixel at (n/2, n/2) of the block: for n = 8, output pixel (1, 0) comes
            // from source pixel (12, 4). For an even n this lies half a pixel right of and below
            // the block's exact centre.
            const uint8_t* from = &picture.rgb[(static_cast<size_t>(y * n + n / 2) * static_cast<size_t>(picture.width) +
                                                static_cast<size_t>(x * n + n / 2)) * 3];
            std::copy(from, from + 3,
                      &out.rgb[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 3]);
        }
    }
    return out;
}

// Counts exact colours first, then measures the distance from the winner, so faint shades close to
// the background do not count as content. For 256 x 256 = 65536 pixels, 655 differing ones still
// mean blank and 656 do not. A picture with no pixels is not called blank, since 0 < 0 is false.
bool NearlyBlank(const Picture& picture) {
    std::map<uint32_t, size_t> counts;
    for (size_t i = 0; i < picture.Pixels(); ++i) {
        const uint8_t* p = &picture.rgb[i * 3];
        ++counts[(uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]];
    }
    uint32_t common = 0;
    size_t most = 0;
    for (const auto& [colour, count] : counts) {
        // The strict comparison and the map's order settle ties in favour of the smallest packed
        // colour, so the result is repeatable.
        if (count > most) {
            most = count;
            common = colour;
        }
    }
    const int32_t c[3] = {static_cast<int32_t>(common >> 16), static_cast<int32_t>((common >> 8) & 255),
                          static_cast<int32_t>(common & 255)};
    size_t differing = 0;
    for (size_t i = 0; i < picture.Pixels(); ++i) {
        for (size_t k = 0; k < 3; ++k) {
            if (std::abs(picture.rgb[i * 3 + k] - c[k]) > 8) {
                ++differing;
                // One channel is enough; stopping here keeps a pixel from being counted up to
                // three times.
                break;
            }
        }
    }
    return differing * 100 < picture.Pixels();
}

std::vector<std::string> DrawingCandidates(const std::string& root) {
    std::error_code error;
    const fs::path base = fs::canonical(root, error);
    // A set, because several links can resolve to one file; keeping the resolved path relative to
    // the base makes such duplicates equal.
    std::set<std::string> resolved;
    for (auto it = fs::recursive_directory_iterator(base, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (it->path().extension() != ".svg") continue;
        std::error_code e;
        const fs::path real = fs::canonical(it->path(), e);
        if (e || !fs::is_regular_file(real, e)) continue;
        const std::string relative = fs::relative(real, base, e).string();
        if (e || relative.rfind("..", 0) == 0) continue;  // a link out of the collection
        resolved.insert(relative);
    }
    std::vector<std::pair<uint64_t, std::string>> ordered;
    for (const std::string& r : resolved) {
        const std::string text = ReadAll((base / r).string());
        // Text's pixels depend on the fonts installed; a bitmap is not drawn.
        if (HoldsAny(text, {"<text", "<svg:text", "<flowRoot", "<image", "<svg:image"})) continue;
        ordered.emplace_back(NameHash(r), r);
    }
    // Pairs sort by hash and then by path, so even equal hashes would leave a fixed order.
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> out;
    for (auto& o : ordered) out.push_back(std::move(o.second));
    return out;
}

// The lowest bit of the hash decides: even goes to the choose half, odd to the report half. The
// other drawings have no influence, so adding or removing files does not move this one.
Half DrawingHalf(const std::string& relative) {
    return (NameHash(kHalfSalt + relative) & 1) == 0 ? Half::Choose : Half::Report;
}

bool RenderSvg(const std::string& path, int32_t side, const std::string& folder, Picture& render, std::string& error) {
    const std::string out = folder + "/render.png", log = folder + "/render.log";
    // Removes the previous drawing's render, since the folder is reused; otherwise a run that
    // wrote nothing could be followed by reading the old picture.
    std::remove(out.c_str());
    const std::string size = std::to_string(side);
    // Width and height are both limits, and the aspect ratio is kept: at side 2048 a drawing twice
    // as wide as high becomes 2048 x 1024. A rendering stopped by `timeout` ends with a non-zero
    // status and is handled as a failure below.
    const int status = RunProgram({"timeout", kRenderSeconds, "rsvg-convert", "--background-color=white", "-w", size,
                                   "-h", size, "--keep-aspect-ratio", "-o", out, path},
                                  log);
    if (status != 0) {
        error = "rsvg-convert failed with status " + std::to_string(status) + ": " + FirstLine(log);
        return false;
    }
    return ReadPng(out, render, error);
}

const std::vector<PhotoEntry>& PhotoEntries() {
    static const std::vector<PhotoEntry> entries = {
        {"astronaut.png", "astronaut"}, {"brick.png", "brick"},
        {"camera.png", "camera"},       {"cell.png", "cell"},
        {"chelsea.png", "chelsea"},     {"clock_motion.png", "clock"},
        {"coffee.png", "coffee"},       {"coins.png", "coins"},
        {"grass.png", "grass"},         {"gravel.png", "gravel"},
        {"hubble_deep_field.jpg", "hubble"}, {"ihc.png", "ihc"},
        {"moon.png", "moon"},           {"motorcycle_left.png", "motorcycle"},
        {"motorcycle_right.png", "motorcycle"}, {"page.png", "page"},
        {"retina.jpg", "retina"},       {"microaneurysms.png", "retina"},
        {"rocket.jpg", "rocket"},       {"text.png", "text"},
    };
    return entries;
}

// The half follows from the group's position among the distinct sorted names: astronaut is 0 and
// goes to choose, brick is 1 and goes to report, and both motorcycle views share position 13, so
// report. Adding or removing a group shifts those after it and swaps their halves, which makes
// results from before and after hard to compare.
Half PhotoHalf(const std::string& group) {
    std::set<std::string> groups;
    for (const PhotoEntry& e : PhotoEntries()) groups.insert(e.group);
    const auto at = std::distance(groups.begin(), groups.find(group));
    return at % 2 == 0 ? Half::Choose : Half::Report;
}

// The order of the three sets is fixed, and a set keeps its place, kind and name even when nothing
// could be loaded into it.
std::vector<RealSet> LoadMaterial(const MaterialOptions& options, std::vector<std::string>& problems) {
    std::vector<RealSet> sets(3);
    sets[0] = {SetKind::Drawings, "drawings", {}};
    sets[1] = {SetKind::Photos, "aliased photos", {}};
    sets[2] = {SetKind::CleanPhotos, "clean photos", {}};
    LoadDrawings(options, sets[0], problems);
    LoadPhotos(options, sets[1], sets[2], problems);
    return sets;
}

// Returns after all the calls have finished. Calls overlap and come in no fixed order, so `work`
// must guard anything it shares, typically by writing to a slot of its own index. A thread count
// below 1 is taken as 1, and a count of 0 makes no calls. An exception leaving `work` would end
// the program.
void ParallelFor(int32_t count, int32_t threads, const std::function<void(int32_t)>& work) {
    std::atomic<int32_t> next{0};
    std::vector<std::thread> workers;
    for (int32_t t = 0; t < std::max(1, threads); ++t) {
        workers.emplace_back([&] {
            for (int32_t i = next++; i < count; i = next++) work(i);
        });
    }
    for (std::thread& w : workers) w.join();
}

}  // namespace morvinta::quality
