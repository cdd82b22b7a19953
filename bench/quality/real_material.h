// Pictures no one here drew, for the benchmark on real material: drawings
// from Debian's openclipart-svg rendered at 8x with rsvg-convert (the truth:
// the render averaged down; the input: one sample of each 8 x 8 block), and
// scikit-image's sample photographs point-sampled at 4x, and left clean for
// the harm test. Every set is split by a fixed rule into a half to choose
// settings on and a half to report on. Renders are cached in a folder.
#ifndef MORVINTA_QUALITY_REAL_MATERIAL_H
#define MORVINTA_QUALITY_REAL_MATERIAL_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture.h"

namespace morvinta::quality {

enum class Half : int32_t { Choose = 0, Report = 1 };
const char* HalfName(Half half);

struct RealPicture {
    std::string name;  // "animals/bat_orlando_karam_", "astronaut"
    Half half = Half::Choose;
    Picture truth;     // for a clean photograph: the photograph itself
    Picture input;     // for a clean photograph: the same
};

enum class SetKind : int32_t { Drawings, Photos, CleanPhotos };

struct RealSet {
    SetKind kind;
    std::string name;  // "drawings", "aliased photos", "clean photos"
    std::vector<RealPicture> pictures;
};

constexpr int32_t kDrawingScale = 8;   // drawings are rendered at 8x the truth
constexpr int32_t kDrawingSize = 256;  // the truth's longer side
constexpr int32_t kPhotoScale = 4;     // photographs are point-sampled at 4x

// 64-bit FNV-1a of the text: the fixed rule's order and split.
uint64_t NameHash(const std::string& text);

// The n x n block average and the sample at each block's (n/2, n/2), of the
// largest part of `picture` whose sides are multiples of n.
Picture AverageDown(const Picture& picture, int32_t n);
Picture PointSample(const Picture& picture, int32_t n);

// True when fewer than 1% of the pixels differ from the picture's most common
// colour by more than 8 levels in some channel.
bool NearlyBlank(const Picture& picture);

// Drawings' files under `root` in the rule's order: every .svg resolved
// through its links, each file once, leaving out those that hold text (its
// pixels depend on the fonts installed) or embedded bitmaps (not drawn);
// ordered by the hash of the resolved path relative to `root`.
std::vector<std::string> DrawingCandidates(const std::string& root);

// The half of a drawing: by a second hash of its resolved relative path, so a
// file reached through two links is in one half only.
Half DrawingHalf(const std::string& relative);

// Renders the SVG with rsvg-convert on white, its longer side `side` pixels.
bool RenderSvg(const std::string& path, int32_t side, const std::string& folder, Picture& render, std::string& error);

// The photographs of scikit-image's data folder that are photographs (not
// drawings, test patterns or scans of drawn shapes), and the group each is in:
// near-duplicates (two views of one scene) share a group and so a half.
struct PhotoEntry {
    const char* file;
    const char* group;
};
const std::vector<PhotoEntry>& PhotoEntries();
// Groups sorted by name take the halves in turn, starting with the choose half.
Half PhotoHalf(const std::string& group);

struct MaterialOptions {
    std::string clipartRoot = "/usr/share/openclipart/svg";
    std::string photoFolder;  // "" finds scikit-image's data folder
    std::string cache;        // where renders are kept between runs
    int32_t drawings = 300;   // how many drawings to keep
    int32_t threads = 1;
};

// Renders (or reads from the cache) every set. Progress and problems go to
// standard error; a set whose source is missing comes back empty with the
// reason in `problems`.
std::vector<RealSet> LoadMaterial(const MaterialOptions& options, std::vector<std::string>& problems);

// Runs `work(i)` for i in [0, count) on `threads` threads.
void ParallelFor(int32_t count, int32_t threads, const std::function<void(int32_t)>& work);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_REAL_MATERIAL_H
