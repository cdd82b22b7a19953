/*
 * Makes seeded test frames and writes their samples out as picture files, so that one picture can
 * go through both the filter and the tool. The table in Shapes drives both directions: MakeFrame
 * places samples by a format's shape, and WriteToolFile and UnseenSamples find them again by the
 * same shape. What the file holds and what UnseenSamples returns are separate parts of a frame.
 * One random generator runs through the whole of MakeFrame, so changing the order or number of
 * draws changes the picture a seed gives.
 */
#include "frame_files.h"

#include <spng.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace morvinta::obs_test {
namespace {

using Kind = FormatShape::Kind;

// Counts the bits a stored sample spans, shift included: P010 has 10 + 6 = 16 and takes two bytes,
// as do the plain 10-bit and 12-bit formats.
size_t SampleBytes(const FormatShape& s) { return s.depth + s.sampleShift > 8 ? 2 : 1; }

// Rounds up, so that an odd last column still has chroma: a width of 5 with shiftX 1 gives (5 + 1)
// >> 1 = 3. With a shift of 0 the width is unchanged.
uint32_t ChromaWidth(const FormatShape& s, uint32_t w) { return (w + (1u << s.shiftX) - 1) >> s.shiftX; }
uint32_t ChromaHeight(const FormatShape& s, uint32_t h) { return (h + (1u << s.shiftY) - 1) >> s.shiftY; }

// The index i counts samples, not bytes. The copy through memcpy reads a 16-bit sample in the
// machine's byte order without needing the row to be aligned.
uint32_t Get(const uint8_t* row, size_t i, size_t bytes) {
    if (bytes == 1) return row[i];
    uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);
    return v;
}
// The counterpart of Get; a value too large for the sample size loses its upper bits.
void Put(uint8_t* row, size_t i, size_t bytes, uint32_t value) {
    if (bytes == 1) {
        row[i] = static_cast<uint8_t>(value);
    } else {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(row + 2 * i, &v, 2);
    }
}

// A picture with hard edges at every angle: bands, a disc and a few steps,
// with a little noise, so that the filter has work everywhere. 0 to 1.
double Luma(uint32_t x, uint32_t y, uint32_t w, uint32_t h, std::mt19937& random) {
    const double cx = w * 0.6, cy = h * 0.45, r = h * 0.3;
    const double dx = x - cx, dy = y - cy;
    // Slanted bands, nine columns wide, that move two columns to the left with each row. At x =
    // 10, y = 4 the sum is 18, the band is 2, and its even number gives 0.15.
    double v = ((x + 2 * y) / 9) % 2 ? 0.85 : 0.15;
    // Inside the disc the bands are inverted and weaker: 0.85 becomes 0.525 and 0.15 becomes
    // 0.875.
    if (dx * dx + dy * dy < r * r) v = 0.95 - v * 0.5;
    // The left fifth is replaced by level steps of 0, 0.4 and 0.8, each four rows high. It is
    // empty when w is below 5.
    if (x < w / 5) v = (y / 4) % 3 * 0.4;
    // The noise can take a 0 step slightly below zero, which Scale clamps. Each call draws from
    // the generator, so a second call for the same pixel gives another value.
    return v + std::uniform_real_distribution<double>(-0.02, 0.02)(random);
}

// Clamps to 0 to 1 and rounds to the nearest step: 0.5 of 255 is 127.5 and becomes 128.
uint32_t Scale(double v, uint32_t most) {
    if (v < 0) v = 0;
    if (v > 1) v = 1;
    return static_cast<uint32_t>(v * most + 0.5);
}

struct Plane {
    uint8_t* data;
    size_t stride;
};

}  // namespace

const std::vector<FormatShape>& Shapes() {
    // Fields left out take the defaults of FormatShape. BGRX is marked as having alpha so that
    // UnseenSamples also covers its fourth byte. The table is built once and never changed, so the
    // pointers ShapeOf returns into it stay valid.
    static const std::vector<FormatShape> shapes = {
        {VIDEO_FORMAT_I420, "I420", Kind::Planar, 1, 1},
        {VIDEO_FORMAT_NV12, "NV12", Kind::SemiPlanar, 1, 1},
        {VIDEO_FORMAT_YVYU, "YVYU", Kind::Packed422, 1, 0, 8, 0, false, "YVYU"},
        {VIDEO_FORMAT_YUY2, "YUY2", Kind::Packed422, 1, 0, 8, 0, false, "YUYV"},
        {VIDEO_FORMAT_UYVY, "UYVY", Kind::Packed422, 1, 0, 8, 0, false, "UYVY"},
        {VIDEO_FORMAT_RGBA, "RGBA", Kind::Rgb, 0, 0, 8, 0, true, "RGBA"},
        {VIDEO_FORMAT_BGRA, "BGRA", Kind::Rgb, 0, 0, 8, 0, true, "BGRA"},
        {VIDEO_FORMAT_BGRX, "BGRX", Kind::Rgb, 0, 0, 8, 0, true, "BGRX"},
        {VIDEO_FORMAT_Y800, "Y800", Kind::Mono},
        {VIDEO_FORMAT_I444, "I444", Kind::Planar},
        {VIDEO_FORMAT_BGR3, "BGR3", Kind::Rgb, 0, 0, 8, 0, false, "BGR"},
        {VIDEO_FORMAT_I422, "I422", Kind::Planar, 1, 0},
        {VIDEO_FORMAT_I40A, "I40A", Kind::Planar, 1, 1, 8, 0, true},
        {VIDEO_FORMAT_I42A, "I42A", Kind::Planar, 1, 0, 8, 0, true},
        {VIDEO_FORMAT_YUVA, "YUVA", Kind::Planar, 0, 0, 8, 0, true},
        {VIDEO_FORMAT_AYUV, "AYUV", Kind::Ayuv, 0, 0, 8, 0, true},
        {VIDEO_FORMAT_I010, "I010", Kind::Planar, 1, 1, 10},
        {VIDEO_FORMAT_P010, "P010", Kind::SemiPlanar, 1, 1, 10, 6},
        {VIDEO_FORMAT_I210, "I210", Kind::Planar, 1, 0, 10},
        {VIDEO_FORMAT_I412, "I412", Kind::Planar, 0, 0, 12},
        {VIDEO_FORMAT_YA2L, "YA2L", Kind::Planar, 0, 0, 12, 0, true},
    };
    return shapes;
}

// Returns null for a format that is not in the table.
const FormatShape* ShapeOf(video_format format) {
    for (const FormatShape& s : Shapes()) {
        if (s.format == format) return &s;
    }
    return nullptr;
}

// Makes the same choice as WriteToolFile, by the Rgb kind; a format without a shape gets ".y4m"
// here, although WriteToolFile refuses it.
const char* ToolExtension(video_format format) {
    const FormatShape* s = ShapeOf(format);
    return s != nullptr && s->kind == Kind::Rgb ? ".png" : ".y4m";
}

obs_source_frame* MakeFrame(const FormatShape& s, uint32_t w, uint32_t h, bool fullRange, uint32_t seed) {
    std::mt19937 random(seed);
    // The memory is zeroed, so planes the format does not use keep a null pointer and a linesize
    // of 0.
    auto* f = static_cast<obs_source_frame*>(bzalloc(sizeof(obs_source_frame)));
    f->format = s.format;
    f->width = w;
    f->height = h;
    f->full_range = fullRange;
    video_format_get_parameters(VIDEO_CS_709, fullRange ? VIDEO_RANGE_FULL : VIDEO_RANGE_PARTIAL, f->color_matrix,
                                f->color_range_min, f->color_range_max);
    const size_t bytes = SampleBytes(s);
    const uint32_t cw = ChromaWidth(s, w), ch = ChromaHeight(s, h);
    // Row bytes and rows of each plane, then 24 bytes of padding a row.
    struct Size {
        size_t row, rows;
    };
    // A Planar shape fills in the fourth size even without alpha; count decides which planes are
    // allocated.
    Size sizes[4] = {};
    size_t count = 1;
    switch (s.kind) {
        case Kind::Planar:
            sizes[0] = {w * bytes, h};
            sizes[1] = sizes[2] = {cw * bytes, ch};
            sizes[3] = {w * bytes, h};
            count = s.alpha ? 4 : 3;
            break;
        case Kind::SemiPlanar:
            sizes[0] = {w * bytes, h};
            // Cb and Cr alternate in one plane, so each chroma site takes two samples.
            sizes[1] = {2 * cw * bytes, ch};
            count = 2;
            break;
        // Two pixels share four bytes, and an odd width gets a whole last pair: w = 5 gives 3
        // pairs, 12 bytes.
        case Kind::Packed422: sizes[0] = {4 * size_t(cw), h}; break;
        case Kind::Mono: sizes[0] = {w, h}; break;
        case Kind::Rgb: sizes[0] = {size_t(w) * std::strlen(s.order), h}; break;
        case Kind::Ayuv: sizes[0] = {4 * size_t(w), h}; break;
    }
    for (size_t p = 0; p < count; ++p) {
        f->linesize[p] = static_cast<uint32_t>(sizes[p].row + 24);
        f->data[p] = static_cast<uint8_t*>(bmalloc(f->linesize[p] * sizes[p].rows));
        // Everything is filled with random bytes first and the picture is written over it, so the
        // padding keeps noise. These draws come before the picture's, so the picture's noise
        // depends on the format's buffer sizes as well as on the seed.
        for (size_t i = 0; i < f->linesize[p] * sizes[p].rows; ++i) f->data[p][i] = static_cast<uint8_t>(random());
    }
    const uint32_t most = (1u << s.depth) - 1;
    // The 8-bit limits of limited range are shifted up to the depth: at 10 bits luma runs from 64
    // to 940 and chroma to 960, against 0 to 1023 in full range. The depth must be at least 8.
    const uint32_t lo = fullRange ? 0 : 16u << (s.depth - 8), hiY = fullRange ? most : 235u << (s.depth - 8);
    const uint32_t hiC = fullRange ? most : 240u << (s.depth - 8);
    auto luma = [&](uint32_t x, uint32_t y) { return lo + Scale(Luma(x, y, w, h, random), hiY - lo); };
    // Cb is a ramp from left to right, and Cr a checkerboard of cells 6 wide and 5 high. Both are
    // taken at luma coordinates, whatever the subsampling.
    auto chroma = [&](uint32_t x, uint32_t y, int c) {
        const double v = c == 0 ? double(x) / w : (((x / 6 + y / 5) % 2) ? 0.7 : 0.3);
        return lo + Scale(v, hiC - lo);
    };
    // Alpha uses the full range even in a limited-range frame. Its pattern changes from pixel to
    // pixel: at x = 1, y = 1 it is 10 / 16, or 159 of 255.
    auto alpha = [&](uint32_t x, uint32_t y) { return Scale(double((x * 7 + y * 3) % 17) / 16, most); };
    if (s.kind == Kind::Rgb) {
        const size_t n = std::strlen(s.order);
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = f->data[0] + y * f->linesize[0];
            for (uint32_t x = 0; x < w; ++x) {
                // Drawn once for each pixel, so that its channels share the same noise; R follows
                // the value, G a narrower version of it and B its inverse.
                const double l = Luma(x, y, w, h, random);
                for (size_t k = 0; k < n; ++k) {
                    const char c = s.order[k];
                    uint32_t v = c == 'R' ? Scale(l, 255) : c == 'G' ? Scale(l * 0.8 + 0.1, 255)
                                          : c == 'B' ? Scale(1 - l, 255) : alpha(x, y);
                    row[x * n + k] = static_cast<uint8_t>(v);
                }
            }
        }
        return f;
    }
    if (s.kind == Kind::Ayuv) {
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = f->data[0] + y * f->linesize[0];
            for (uint32_t x = 0; x < w; ++x) {
                row[4 * x] = static_cast<uint8_t>(chroma(x, y, 1));
                row[4 * x + 1] = static_cast<uint8_t>(chroma(x, y, 0));
                row[4 * x + 2] = static_cast<uint8_t>(luma(x, y));
                row[4 * x + 3] = static_cast<uint8_t>(alpha(x, y));
            }
        }
        return f;
    }
    if (s.kind == Kind::Packed422) {
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = f->data[0] + y * f->linesize[0];
            for (uint32_t x = 0; x < cw; ++x) {
                // With an odd width the last y1 lies one column past the picture; the row has room
                // for it, as it is sized in whole pairs.
                uint32_t y0 = luma(2 * x, y), y1 = luma(2 * x + 1, y), u = chroma(2 * x, y, 0), v = chroma(2 * x, y, 1);
                // The order string places the samples, and yi tells the first Y from the second:
                // YVYU becomes y0, v, y1, u.
                for (int k = 0, yi = 0; k < 4; ++k) {
                    const char c = s.order[k];
                    row[4 * x + size_t(k)] = static_cast<uint8_t>(c == 'Y' ? (yi++ == 0 ? y0 : y1) : c == 'U' ? u : v);
                }
            }
        }
        return f;
    }
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            // The shift moves a P010 sample to the top of its word and leaves the six low bits
            // zero, replacing the random fill.
            Put(f->data[0] + y * f->linesize[0], x, bytes, luma(x, y) << s.sampleShift);
            if (s.alpha) Put(f->data[3] + y * f->linesize[3], x, bytes, alpha(x, y));
        }
    }
    // A Mono frame has no second plane, so it must not reach the chroma loop.
    if (s.kind == Kind::Mono) return f;
    for (uint32_t y = 0; y < ch; ++y) {
        for (uint32_t x = 0; x < cw; ++x) {
            // Each site takes its chroma at the luma position of its top left pixel.
            const uint32_t u = chroma(x << s.shiftX, y << s.shiftY, 0), v = chroma(x << s.shiftX, y << s.shiftY, 1);
            if (s.kind == Kind::SemiPlanar) {
                Put(f->data[1] + y * f->linesize[1], 2 * x, bytes, u << s.sampleShift);
                Put(f->data[1] + y * f->linesize[1], 2 * x + 1, bytes, v << s.sampleShift);
            } else {
                Put(f->data[1] + y * f->linesize[1], x, bytes, u);
                Put(f->data[2] + y * f->linesize[2], x, bytes, v);
            }
        }
    }
    return f;
}

// Accepts rows with padding. Channels must be 3 or 4, as everything but 4 is labelled RGB.
std::string WritePng(const std::string& path, const uint8_t* pixels, uint32_t w, uint32_t h, int channels,
                     size_t stride) {
    std::vector<uint8_t> packed(size_t(w) * h * size_t(channels));
    // The encoder is given one block without gaps, so the padding is dropped row by row.
    for (uint32_t y = 0; y < h; ++y) std::memcpy(&packed[size_t(y) * w * size_t(channels)], pixels + y * stride, size_t(w) * size_t(channels));
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        spng_ctx_free(context);
        return "cannot write " + path;
    }
    spng_set_png_file(context, out);
    // Eight bits a sample; colour type 6 is RGB with alpha and 2 is plain RGB.
    spng_ihdr header{w, h, 8, static_cast<uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0};
    spng_set_ihdr(context, &header);
    // SPNG_FMT_PNG says the pixels already have the header's own format, so the buffer's size must
    // match the header exactly.
    const int error = spng_encode_image(context, packed.data(), packed.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    spng_ctx_free(context);
    std::fclose(out);
    return error == 0 ? "" : std::string("PNG: ") + spng_strerror(error);
}

// Rgb frames become PNG; the rest are rearranged into planar Y, Cb and Cr, whatever their packing,
// and written as a single Y4M picture.
std::string WriteToolFile(const obs_source_frame& f, const std::string& path) {
    const FormatShape* found = ShapeOf(f.format);
    if (found == nullptr) return "no shape for the format";
    const FormatShape& s = *found;
    const uint32_t w = f.width, h = f.height;
    const size_t bytes = SampleBytes(s);
    if (s.kind == Kind::Rgb) {
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        const size_t n = std::strlen(s.order);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                for (size_t k = 0; k < n; ++k) {
                    static const char kRgb[] = "RGB";
                    // The letter's place in "RGB" is its channel in the file: B goes to 2. A and X
                    // are not found and are dropped.
                    const char* at = std::strchr(kRgb, s.order[k]);
                    if (at != nullptr) rgb[(size_t(y) * w + x) * 3 + size_t(at - kRgb)] = f.data[0][y * f.linesize[0] + x * n + k];
                }
            }
        }
        return WritePng(path, rgb.data(), w, h, 3, size_t(w) * 3);
    }
    // Planar Y, Cb, Cr in the depth's sample size.
    const uint32_t cw = ChromaWidth(s, w), ch = ChromaHeight(s, h);
    const size_t out = bytes;
    std::vector<uint8_t> planes[3];
    planes[0].resize(size_t(w) * h * out);
    planes[1].resize(size_t(cw) * ch * out);
    planes[2].resize(size_t(cw) * ch * out);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t Y = 0, U = 0, V = 0;
            const uint8_t* row = f.data[0] + y * f.linesize[0];
            switch (s.kind) {
                case Kind::Packed422: {
                    // The pair that holds x: for x = 5 it starts at byte 8, and the odd x picks
                    // its second Y.
                    const uint8_t* pair = row + 4 * (x / 2);
                    for (int k = 0, yi = 0; k < 4; ++k) {
                        const char c = s.order[k];
                        // The counter moves only on a Y, because && skips the increment for the
                        // other letters.
                        if (c == 'Y' && yi++ == int(x % 2)) Y = pair[k];
                        if (c == 'U') U = pair[k];
                        if (c == 'V') V = pair[k];
                    }
                    break;
                }
                case Kind::Ayuv: Y = row[4 * x + 2]; U = row[4 * x + 1]; V = row[4 * x]; break;
                // Brings P010 back to plain 10-bit values, 60160 to 940, and drops its low bits.
                default: Y = Get(row, x, bytes) >> s.sampleShift; break;
            }
            Put(planes[0].data() + size_t(y) * w * out, x, out, Y);
            // Chroma is written once for each site, from its top left pixel: with 4:2:0 that means
            // even x and even y. Packed422 and Ayuv already have U and V from the switch above;
            // the planar kinds read theirs below.
            const bool chromaSite = (x % (1u << s.shiftX)) == 0 && (y % (1u << s.shiftY)) == 0;
            if (!chromaSite) continue;
            const uint32_t cx = x >> s.shiftX, cy = y >> s.shiftY;
            if (s.kind == Kind::Planar) {
                U = Get(f.data[1] + cy * f.linesize[1], cx, bytes);
                V = Get(f.data[2] + cy * f.linesize[2], cx, bytes);
            } else if (s.kind == Kind::SemiPlanar) {
                U = Get(f.data[1] + cy * f.linesize[1], 2 * cx, bytes) >> s.sampleShift;
                V = Get(f.data[1] + cy * f.linesize[1], 2 * cx + 1, bytes) >> s.sampleShift;
            }
            Put(planes[1].data() + size_t(cy) * cw * out, cx, out, U);
            Put(planes[2].data() + size_t(cy) * cw * out, cx, out, V);
        }
    }
    // The vertical shift is tested first because 4:2:0 has both shifts and would otherwise be
    // tagged 422. With the depth added, I010 gives "420p10".
    std::string tag = s.kind == Kind::Mono ? "mono" : s.shiftY ? "420" : s.shiftX ? "422" : "444";
    if (s.depth > 8) tag += "p" + std::to_string(s.depth);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "cannot write " + path;
    // The header carries the frame's range, so that the samples are read with the same limits they
    // were made with.
    std::fprintf(file, "YUV4MPEG2 W%u H%u F30:1 Ip A1:1 C%s XCOLORRANGE=%s\nFRAME\n", w, h, tag.c_str(),
                 f.full_range ? "FULL" : "LIMITED");
    std::fwrite(planes[0].data(), 1, planes[0].size(), file);
    // A mono file ends after its Y plane; the chroma planes were filled only to keep the loop
    // simple.
    if (s.kind != Kind::Mono) {
        std::fwrite(planes[1].data(), 1, planes[1].size(), file);
        std::fwrite(planes[2].data(), 1, planes[2].size(), file);
    }
    std::fclose(file);
    return "";
}

// Gives an empty string for a format where the tool sees everything, and for one without a shape.
std::string UnseenSamples(const obs_source_frame& f) {
    const FormatShape* found = ShapeOf(f.format);
    if (found == nullptr) return "";
    const FormatShape& s = *found;
    std::string unseen;
    const uint32_t w = f.width, h = f.height;
    const size_t bytes = SampleBytes(s);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = f.data[0] + y * f.linesize[0];
        // The alpha test also keeps BGR3 out, whose pixels have only three bytes.
        if (s.kind == Kind::Rgb && s.alpha) {
            for (uint32_t x = 0; x < w; ++x) unseen += char(row[4 * x + 3]);
        } else if (s.kind == Kind::Ayuv) {
            for (uint32_t x = 0; x < w; ++x) unseen += char(row[4 * x + 3]);
        } else if (s.kind == Kind::Planar && s.alpha) {
            // Takes w samples of the alpha plane and stops before the padding, which is not part
            // of the picture.
            unseen.append(reinterpret_cast<const char*>(f.data[3] + y * f.linesize[3]), w * bytes);
        } else if (s.sampleShift != 0) {
            // For P010 the mask is 63, the six bits below each Y sample that WriteToolFile shifts
            // away.
            for (uint32_t x = 0; x < w; ++x) unseen += char(Get(row, x, bytes) & ((1u << s.sampleShift) - 1));
        }
    }
    return unseen;
}

}  // namespace morvinta::obs_test
