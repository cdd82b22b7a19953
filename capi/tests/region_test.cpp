// Regions: a picture filtered tile by tile on one filter that stays open,
// each tile from its region and the reach around it, equals the whole
// picture filtered at once, in every layout, in place or not; the reach is
// what the settings and the chroma need; regions off the picture or across
// chroma samples are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvinta/morvinta.h"
#include "test_picture.h"

namespace morvinta::capi::tests {
namespace {

// Byte offset of column x and row y in each plane, for x and y on whole
// chroma samples.
size_t PlaneOffset(const morvinta_format& f, int plane, int x, int y, size_t stride) {
    // The helpers that measure a plane also measure what lies before a point: the rows above y are
    // those of a picture y high, and the bytes left of x are a row of a picture x wide. At x 10
    // and y 6 in 8-bit YUV420, plane 0 gives 6 strides plus 10 bytes and plane 1 gives 3 strides
    // plus 5. Half sizes round up, so an odd x would land one chroma sample too far.
    morvinta_format columns = f, rows = f;
    columns.width = x;
    rows.height = y;
    return stride * static_cast<size_t>(y == 0 ? 0 : PlaneRows(rows, plane)) + PlaneRowBytes(columns, plane);
}

// The packed samples of a rectangle of a packed picture, and back.
std::vector<unsigned char> Crop(const morvinta_format& f, const std::vector<unsigned char>& packed,
                                const morvinta_region& r) {
    morvinta_format part = f;
    part.width = r.width;
    part.height = r.height;
    std::vector<unsigned char> out;
    size_t planeStart = 0;
    for (int p = 0; p < morvinta_layout_planes(f.layout); ++p) {
        // The source has no row padding, so its own row length is the stride; the part's shorter
        // row length only says how much to copy.
        const size_t stride = PlaneRowBytes(f, p);
        for (int row = 0; row < PlaneRows(part, p); ++row) {
            const unsigned char* from = packed.data() + planeStart + PlaneOffset(f, p, r.x, r.y, stride) + stride * row;
            out.insert(out.end(), from, from + PlaneRowBytes(part, p));
        }
        // Steps over the whole picture's plane, not the part's, to reach the next plane.
        planeStart += stride * static_cast<size_t>(PlaneRows(f, p));
    }
    return out;
}

// The inverse of Crop: `part` must hold exactly the tight rows Crop would return for `r`, and
// bytes outside the rectangle stay as they were.
void Paste(const morvinta_format& f, std::vector<unsigned char>& packed, const morvinta_region& r,
           const std::vector<unsigned char>& part) {
    morvinta_format shape = f;
    shape.width = r.width;
    shape.height = r.height;
    // Two cursors: `planeStart` walks the planes of the whole picture, while `offset` walks the
    // part and runs on across planes without a reset.
    size_t planeStart = 0, offset = 0;
    for (int p = 0; p < morvinta_layout_planes(f.layout); ++p) {
        const size_t stride = PlaneRowBytes(f, p), rowBytes = PlaneRowBytes(shape, p);
        for (int row = 0; row < PlaneRows(shape, p); ++row, offset += rowBytes) {
            std::copy(part.begin() + static_cast<ptrdiff_t>(offset),
                      part.begin() + static_cast<ptrdiff_t>(offset + rowBytes),
                      packed.begin() + static_cast<ptrdiff_t>(planeStart + PlaneOffset(f, p, r.x, r.y, stride) +
                                                              stride * row));
        }
        planeStart += stride * static_cast<size_t>(PlaneRows(f, p));
    }
}

// Planes of a packed picture of `width` x `height` in `f`'s layout.
void PlanesOf(const morvinta_format& f, int width, int height, unsigned char* data,
              unsigned char* planes[MORVINTA_MAX_PLANES], ptrdiff_t strides[MORVINTA_MAX_PLANES]) {
    morvinta_format shape = f;
    shape.width = width;
    shape.height = height;
    size_t offset = 0;
    // Goes through every slot, not just the layout's planes, so that unused ones hold a null
    // pointer and a zero stride instead of stray values.
    for (int p = 0; p < MORVINTA_MAX_PLANES; ++p) {
        planes[p] = nullptr;
        strides[p] = 0;
        if (p >= morvinta_layout_planes(f.layout)) continue;
        planes[p] = data + offset;
        strides[p] = static_cast<ptrdiff_t>(PlaneRowBytes(shape, p));
        offset += PlaneRowBytes(shape, p) * static_cast<size_t>(PlaneRows(shape, p));
    }
}

// A picture and the tile size it is cut into. The tile width must be even where two columns share
// a chroma sample, and the height even where two rows do, or inner tiles would be refused.
struct Case {
    morvinta_format format;
    int tileWidth, tileHeight;
};

class Regions : public testing::TestWithParam<Case> {};

// The whole picture is filtered once per variant as the reference, then rebuilt from tiles, once
// with separate output and once in place. Each of those two runs keeps a single filter for all its
// tiles, so anything the filter wrongly carried from one tile to the next would show in the
// comparison.
TEST_P(Regions, TilesOnOneFilterEqualTheWholePicture) {
    const Case c = GetParam();
    const morvinta_format& format = c.format;
    SCOPED_TRACE(Describe(format));
    const std::vector<unsigned char> samples = EdgySamples(format, 3);
    // Variant 0 is one plain pass, variant 1 has three passes and so a wider reach, and variant 2
    // shows edges.
    for (int variant = 0; variant < 3; ++variant) {
        morvinta_settings settings = DefaultSettings();
        // Linking is on by default; equal thresholds leave it nothing to change.
        settings.threshold_a = settings.threshold_b = 40;
        settings.angle_mask = 0;
        settings.passes = variant == 1 ? 3 : 1;
        settings.show_edges = variant == 2 ? 1 : 0;
        SCOPED_TRACE("passes " + std::to_string(settings.passes) + ", edges " + std::to_string(settings.show_edges));
        std::vector<unsigned char> whole(samples.size());
        ASSERT_EQ(morvinta_filter_packed(&format, &settings, samples.data(), whole.data(), WithThreads(1)),
                  MORVINTA_OK);
        // If the filter changed nothing, tiles that were merely copied would pass too.
        ASSERT_NE(whole, samples);
        for (int inPlace = 0; inPlace < 2; ++inPlace) {
            morvinta_filter* filter = nullptr;
            ASSERT_EQ(morvinta_filter_new(&filter, &format, WithThreads(1)), MORVINTA_OK);
            // Starts from the unfiltered samples, so a tile that is never pasted leaves its source
            // pixels behind.
            std::vector<unsigned char> tiled = samples;
            for (int y = 0; y < format.height; y += c.tileHeight) {
                for (int x = 0; x < format.width; x += c.tileWidth) {
                    // The last column and row of tiles are cut to the picture: 37 columns in tiles
                    // of 10 start at 0, 10, 20 and 30, and the last is 7 wide.
                    const morvinta_region region{x, y, std::min(c.tileWidth, format.width - x),
                                                 std::min(c.tileHeight, format.height - y)};
                    morvinta_region input{};
                    // For the 33x17 YUV420 picture at three passes the reach is 4, so the 10x6
                    // tile at 10,6 reads the 18x14 rectangle at 6,2.
                    ASSERT_EQ(morvinta_region_input(&format, &settings, &region, &input), MORVINTA_OK);
                    // Cropped afresh from the untouched samples for each tile. The filter is thus
                    // handed nothing beyond the stated input, and an in-place result never becomes
                    // the source of a neighbouring tile.
                    std::vector<unsigned char> read = Crop(format, samples, input);
                    // The fill makes a byte the filter fails to write stand out; Crop is called
                    // here only for the size.
                    std::vector<unsigned char> written(Crop(format, samples, region).size(), 0xA5);
                    unsigned char* in[MORVINTA_MAX_PLANES];
                    unsigned char* out[MORVINTA_MAX_PLANES];
                    ptrdiff_t inStrides[MORVINTA_MAX_PLANES], outStrides[MORVINTA_MAX_PLANES];
                    PlanesOf(format, input.width, input.height, read.data(), in, inStrides);
                    PlanesOf(format, region.width, region.height, written.data(), out, outStrides);
                    if (inPlace) {
                        // The region's own pixels inside the input's planes.
                        for (int p = 0; p < morvinta_layout_planes(format.layout); ++p) {
                            // Continuing the tile at 10,6 with its input at 6,2, the output starts
                            // 4 columns and 4 rows into the input's planes. Its rows lie inside
                            // the input's rows, so it must take over the input's strides.
                            out[p] = in[p] + PlaneOffset(format, p, region.x - input.x, region.y - input.y,
                                                         static_cast<size_t>(inStrides[p]));
                            outStrides[p] = inStrides[p];
                        }
                    }
                    ASSERT_EQ(morvinta_filter_process_region(filter, &settings, &region, in, inStrides, out,
                                                             outStrides),
                              MORVINTA_OK)
                        << "region " << x << "," << y;
                    // Crop measures from the corner of the buffer it is given, so the region is
                    // restated relative to the input rectangle, and the format below takes the
                    // input's size to give the right strides.
                    morvinta_region inside{region.x - input.x, region.y - input.y, region.width, region.height};
                    morvinta_format inputFormat = format;
                    inputFormat.width = input.width;
                    inputFormat.height = input.height;
                    // In place, only the region's own pixels are taken from `read`; the reach
                    // around them is dropped.
                    Paste(format, tiled, region, inPlace ? Crop(inputFormat, read, inside) : written);
                }
            }
            morvinta_filter_free(filter);
            EXPECT_EQ(tiled, whole) << (inPlace ? "in place" : "apart");
        }
    }
}

// Many sizes are odd or no multiple of the tile, so the last tiles are cut short and, with halved
// chroma, may end on a sample that covers a single column or row. Tile heights are odd only in
// layouts whose chroma keeps every row.
const Case kCases[] = {
    {Format(MORVINTA_GRAY, 37, 23, 8), 10, 6},           {Format(MORVINTA_GRAY_ALPHA, 21, 19, 16), 7, 5},
    {Format(MORVINTA_RGB, 33, 15, 12), 8, 4},            {Format(MORVINTA_RGBA, 61, 29, 8), 16, 9},
    {Format(MORVINTA_MONO, 27, 14, 16, 0, 0), 5, 5},     {Format(MORVINTA_YUV420, 33, 17, 8), 10, 6},
    {Format(MORVINTA_YUV420, 40, 22, 10, 1), 12, 8},     {Format(MORVINTA_YUV422, 31, 12, 12), 6, 5},
    {Format(MORVINTA_YUV444, 25, 18, 9), 9, 7},          {Format(MORVINTA_NV12, 34, 18, 10, 0, 6), 8, 4},
    {Format(MORVINTA_NV16, 27, 16, 8, 1), 10, 3},       {Format(MORVINTA_BGRX, 29, 17, 8), 8, 6},
    {Format(MORVINTA_YUY2, 31, 15, 8), 6, 4},            {Format(MORVINTA_UYVY, 24, 12, 10), 8, 5},
    {Format(MORVINTA_YUVA420, 33, 19, 8), 10, 6},       {Format(MORVINTA_YUVA444, 21, 13, 16), 7, 4},
    {FloatFormat(MORVINTA_RGBA, 35, 21), 9, 8},          {FloatFormat(MORVINTA_GRAY_ALPHA, 19, 17), 5, 6},
};

// Test names may hold only letters, digits and underscores, so "gray 37x23 8-bit" becomes
// "gray_37x23_8_bit". They must also be unique, and the tile size is not part of them: two cases
// with the same format would clash.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name = Describe(info.param.format);
    for (char& ch : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, Regions, testing::ValuesIn(kCases), CaseName);

TEST(Regions, ReachIsThePassesInWholeChromaSamples) {
    struct Reach {
        morvinta_layout layout;
        int passes, showEdges;
        int columns, rows;
    };
    // Each pass reaches one pixel further, rounded up to whole chroma samples: 3 passes give 4 by
    // 4 in YUV420, but 4 by 3 in NV16, which halves only the columns. Showing edges reaches one
    // pixel whatever the passes, so YUV422 with 6 passes gives 2 by 1.
    const Reach cases[] = {
        {MORVINTA_RGB, 1, 0, 1, 1},    {MORVINTA_RGB, 8, 0, 8, 8},   {MORVINTA_GRAY, 5, 1, 1, 1},
        {MORVINTA_YUV420, 1, 0, 2, 2}, {MORVINTA_YUV420, 4, 0, 4, 4}, {MORVINTA_YUV420, 3, 0, 4, 4},
        {MORVINTA_NV16, 3, 0, 4, 3},   {MORVINTA_YUV422, 6, 1, 2, 1}, {MORVINTA_YUV444, 7, 0, 7, 7},
    };
    for (const Reach& c : cases) {
        morvinta_format format = Format(c.layout, 100, 80, 8);
        morvinta_settings settings = DefaultSettings();
        settings.passes = c.passes;
        settings.show_edges = c.showEdges;
        int columns = -1, rows = -1;
        ASSERT_EQ(morvinta_reach(&format, &settings, &columns, &rows), MORVINTA_OK);
        EXPECT_EQ(columns, c.columns) << Describe(format) << " passes " << c.passes;
        EXPECT_EQ(rows, c.rows) << Describe(format) << " passes " << c.passes;
        // Grown by the reach, cut to the picture.
        const morvinta_region region{2 * c.columns, 0, 20, 80};
        morvinta_region input{};
        ASSERT_EQ(morvinta_region_input(&format, &settings, &region, &input), MORVINTA_OK);
        // The region starts two reaches in, so its input starts one reach in and grows on both
        // sides: with a reach of 4, columns 8 to 27 become 4 to 31. The region already has the
        // full height, so nothing is added above or below.
        EXPECT_EQ(input.x, c.columns);
        EXPECT_EQ(input.y, 0);
        EXPECT_EQ(input.width, 20 + 2 * c.columns);
        EXPECT_EQ(input.height, 80);
    }
}

TEST(Regions, RegionsOffThePictureOrAcrossChromaAreRefused) {
    const morvinta_format format = Format(MORVINTA_YUV420, 33, 17, 8);
    const morvinta_settings settings = DefaultSettings();
    // In order: empty, starting before the picture, running past 33 columns or 17 rows, starting
    // on an odd column or row, and ending inside a chroma sample. The last one ends at column 31,
    // which is neither even nor the picture's edge.
    const morvinta_region refused[] = {
        {0, 0, 0, 4},   {0, 0, 4, 0},   {-2, 0, 4, 4}, {0, -2, 4, 4}, {30, 0, 4, 4}, {0, 14, 4, 4},
        {1, 0, 4, 4},   {0, 1, 4, 4},   {0, 0, 3, 4},  {0, 0, 4, 3},  {2, 0, 29, 4},
    };
    // An odd end is accepted where it is the picture's own edge, as 30 + 3 = 33 and 2 + 15 = 17;
    // the 1x1 region is the corner pixel with a chroma sample to itself.
    const morvinta_region taken[] = {{0, 0, 33, 17}, {32, 16, 1, 1}, {30, 2, 3, 15}, {2, 2, 2, 2}};
    morvinta_filter* filter = nullptr;
    ASSERT_EQ(morvinta_filter_new(&filter, &format, WithThreads(1)), MORVINTA_OK);
    std::vector<unsigned char> picture = EdgySamples(format, 1);
    unsigned char* planes[MORVINTA_MAX_PLANES];
    ptrdiff_t strides[MORVINTA_MAX_PLANES];
    PlanesOf(format, format.width, format.height, picture.data(), planes, strides);
    std::vector<unsigned char> out(picture.size(), 0x5A);
    unsigned char* outPlanes[MORVINTA_MAX_PLANES];
    ptrdiff_t outStrides[MORVINTA_MAX_PLANES];
    PlanesOf(format, format.width, format.height, out.data(), outPlanes, outStrides);
    for (const morvinta_region& r : refused) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                     std::to_string(r.height));
        // The sevens show that a refused call leaves the caller's record alone.
        morvinta_region input{7, 7, 7, 7};
        EXPECT_EQ(morvinta_region_input(&format, &settings, &r, &input), MORVINTA_ERROR_BAD_REGION);
        EXPECT_EQ(input.x, 7);
        EXPECT_EQ(morvinta_filter_process_region(filter, &settings, &r, planes, strides, outPlanes, outStrides),
                  MORVINTA_ERROR_BAD_REGION);
    }
    // Checked once after the loop, since one stray write by any of the refused calls would remain
    // in the buffer.
    EXPECT_EQ(out, std::vector<unsigned char>(picture.size(), 0x5A)) << "a refused region wrote its output";
    for (const morvinta_region& r : taken) {
        morvinta_region input{};
        EXPECT_EQ(morvinta_region_input(&format, &settings, &r, &input), MORVINTA_OK)
            << r.x << "," << r.y << " " << r.width << "x" << r.height;
    }
    // A stride a byte short of the input rectangle's row.
    const morvinta_region region{0, 0, 10, 10};
    // One pass in YUV420 reaches 2 pixels, so this region reads 12 columns of one byte each, and
    // 11 is too short. The chroma strides stay those of the whole picture, leaving the first plane
    // as the only cause.
    ptrdiff_t shortStrides[MORVINTA_MAX_PLANES] = {11, strides[1], strides[2], 0};
    EXPECT_EQ(morvinta_filter_process_region(filter, &settings, &region, planes, shortStrides, outPlanes, outStrides),
              MORVINTA_ERROR_BAD_STRIDE);
    morvinta_filter_free(filter);
}

}  // namespace
}  // namespace morvinta::capi::tests
