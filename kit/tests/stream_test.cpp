// The stream against the whole frame filtered at once, byte for byte: every
// layout at depths and ranges drawn for it, out of place, in place, into an
// output that overlaps the input in part and into the input's own rows turned
// upside down, on 1, 2 and 16 threads, at every kernel level this CPU runs.
// Then the link of hosts that hand over every value every frame, and the
// pictures and settings a stream refuses without writing anything.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "drawn_cases.h"
#include "morvinta/filter_table.h"
#include "morvinta/kit/pool.h"
#include "morvinta/kit/stream.h"
#include "test_picture.h"
#include "whole_frame.h"

namespace {

using namespace morvinta::kit;
using namespace drawn_cases;

enum class Placement {
    Apart,        // the output in planes of its own
    InPlace,      // the output planes are the input planes
    Overlapping,  // packed planes, the output starting halfway into the input
    UpsideDown,   // the input's own planes, rows written bottom up
};

const char* PlacementName(Placement placement) {
    switch (placement) {
        case Placement::Apart: return "apart";
        case Placement::InPlace: return "in place";
        case Placement::Overlapping: return "overlapping";
        case Placement::UpsideDown: return "upside down";
    }
    return "?";
}

// Where a picture of `format` lies: plane pointers and strides, seen as
// input or as output.
ImageIn AsIn(const ImageOut& out) {
    return ImageIn{{out.planes[0], out.planes[1], out.planes[2]}, {out.strides[0], out.strides[1], out.strides[2]}};
}

ImageOut UpsideDownOf(const ImageFormat& format, ImageOut image) {
    for (int32_t p = 0; p < PlaneCount(format.layout); ++p) {
        image.planes[p] += image.strides[p] * (PlaneRows(format, p) - 1);
        image.strides[p] = -image.strides[p];
    }
    return image;
}

// The first sample in which the picture at `got` differs from `expected`.
bool FirstDifferenceAt(const ImageIn& got, const TestPicture& expected, ByteDifference& difference) {
    bool found = false;
    expected.ForEachRow([&](int32_t p, int32_t r, const uint8_t* row, size_t bytes) {
        if (found) return;
        const uint8_t* other = got.planes[p] + got.strides[p] * r;
        for (size_t i = 0; i < bytes && !found; ++i) {
            if (other[i] != row[i]) {
                difference = ByteDifference{p, r, i, other[i], row[i]};
                found = true;
            }
        }
    });
    return found;
}

bool SameSettings(const Settings& a, const Settings& b) {
    return a.thresholdA == b.thresholdA && a.thresholdB == b.thresholdB && a.angleMask == b.angleMask &&
           a.strength == b.strength && a.passCount == b.passCount && a.showEdges == b.showEdges &&
           a.linkThresholds == b.linkThresholds;
}

// Three streams kept for the whole table, each opened again for every case,
// as a host opens its stream again when the size changes: strip buffers and
// the copy for filtering in place grow and shrink from case to case.
Stream& StreamOf(int32_t threads) {
    static Stream streams[3];
    static bool started = false;
    if (!started) {
        started = true;
        const int32_t counts[] = {1, 2, 16};
        for (int32_t i = 0; i < 3; ++i) {
            std::string error;
            EXPECT_TRUE(StartStreamPool(streams[i], counts[i], error)) << error;
        }
    }
    return streams[threads == 1 ? 0 : threads == 2 ? 1 : 2];
}

struct StreamCase {
    ImageFormat format;
    Settings settings;
    Placement placement;
    int32_t threads;
    const morvinta::engine::KernelLevel* level;
};

std::string Describe(const StreamCase& c, uint32_t seed) {
    std::ostringstream text;
    text << "seed " << seed << ": " << FormatText(c.format) << ", " << PlacementName(c.placement) << ", "
         << c.threads << " threads, " << c.level->name << "; " << SettingsText(c.settings);
    return text.str();
}

// Filters a picture drawn from `seed` through the stream, placed as the case
// says, and compares it with the whole frame; false after saying where they
// first differ. `changed`: whether the filter changed the picture at all.
bool StreamMatchesWholeFrame(const StreamCase& c, uint32_t seed, bool& changed) {
    const std::string what = Describe(c, seed);
    const ImageFormat& f = c.format;
    Converter converter;
    if (InitConverter(converter, f) != ConverterStatus::Ready) {
        ADD_FAILURE() << what << ": no converter";
        return false;
    }
    std::mt19937 random(seed);
    TestPicture input(f, 3);
    input.FillEdgy(random);
    TestPicture whole(f, 3);
    FilterWholeFrame(converter, c.settings, input, whole);
    ByteDifference any;
    changed = FirstDifference(whole, input, any);

    Stream& stream = StreamOf(c.threads);
    if (OpenStream(stream, f, LinkRule::AsGiven, c.level) != StreamStatus::Done) {
        ADD_FAILURE() << what << ": not opened";
        return false;
    }
    // The picture the stream reads and the one it writes, as the placement
    // lays them out; `packed` holds both when they overlap, with a guard of
    // eight bytes after the output.
    const TestPicture untouched = input;
    TestPicture apart(f, 3);
    const size_t packedBytes = PackedImageBytes(f);
    const size_t shift = packedBytes / 2 / 4 * 4;
    std::vector<uint8_t> packed;
    ImageIn in = input.In();
    ImageOut out = apart.Out();
    if (c.placement == Placement::InPlace) out = input.Out();
    if (c.placement == Placement::UpsideDown) out = UpsideDownOf(f, input.Out());
    if (c.placement == Placement::Overlapping) {
        packed.assign(shift + packedBytes + 8, kGuardByte);
        const ImageOut source = PackedImageOut(f, packed.data());
        input.ForEachRow([&](int32_t p, int32_t r, const uint8_t* row, size_t bytes) {
            std::memcpy(source.planes[p] + source.strides[p] * r, row, bytes);
        });
        in = AsIn(source);
        out = PackedImageOut(f, packed.data() + shift);
    }
    const std::vector<uint8_t> packedBefore = packed;
    Settings used{};
    const StreamStatus status = FilterFrame(stream, c.settings, in, out, &used);
    if (status != StreamStatus::Done) {
        ADD_FAILURE() << what << ": refused: " << StreamStatusText(status);
        return false;
    }
    ByteDifference d;
    if (FirstDifferenceAt(AsIn(out), whole, d)) {
        ADD_FAILURE() << what << ": " << DifferenceText(f, d);
        return false;
    }
    if (!SameSettings(used, c.settings)) {
        ADD_FAILURE() << what << ": reported other settings than it was handed";
        return false;
    }
    switch (c.placement) {
        case Placement::Apart:
            if (FirstDifference(input, untouched, d)) {
                ADD_FAILURE() << what << ": wrote into the input";
                return false;
            }
            if (!apart.GuardsIntact()) {
                ADD_FAILURE() << what << ": wrote past the end of a row";
                return false;
            }
            break;
        case Placement::InPlace:
        case Placement::UpsideDown:
            if (!input.GuardsIntact()) {
                ADD_FAILURE() << what << ": wrote past the end of a row";
                return false;
            }
            break;
        case Placement::Overlapping:
            // The input's bytes before the output, and the guard after it.
            if (std::memcmp(packed.data(), packedBefore.data(), shift) != 0 ||
                std::memcmp(packed.data() + shift + packedBytes, packedBefore.data() + shift + packedBytes, 8) != 0) {
                ADD_FAILURE() << what << ": wrote outside the output";
                return false;
            }
            break;
    }
    return true;
}

// Widths that cut a frame into several strips (the strip height falls as the
// width grows), and now and then a small or a narrow picture.
void DrawSize(std::mt19937& random, int32_t& width, int32_t& height) {
    switch (random() % 4) {
        case 0:
            width = 1 + static_cast<int32_t>(random() % 9);
            height = 1 + static_cast<int32_t>(random() % 40);
            break;
        case 1:
            width = 10 + static_cast<int32_t>(random() % 60);
            height = 1 + static_cast<int32_t>(random() % 5);
            break;
        default:
            width = 600 + static_cast<int32_t>(random() % 800);
            height = 30 + static_cast<int32_t>(random() % 90);
            break;
    }
}

TEST(KitStream, FiltersAsTheWholeFrameInEveryLayoutPlacementAndThreadCount) {
    const uint32_t seed = 20261224;
    std::mt19937 random(seed);
    const std::vector<const morvinta::engine::KernelLevel*> levels = LevelsHere();
    const Placement placements[] = {Placement::Apart, Placement::InPlace, Placement::Overlapping,
                                    Placement::UpsideDown};
    int32_t cases = 0, changedCases = 0, failures = 0;
    for (Layout layout : kEveryLayout) {
        for (Placement placement : placements) {
            for (int32_t threads : {1, 2, 16}) {
                if (failures >= 3) break;
                StreamCase c{ImageFormat{layout, 1, 1, 8, 1, false}, DrawSettings(random), placement, threads,
                             levels[random() % levels.size()]};
                DrawSize(random, c.format.width, c.format.height);
                DrawDepth(random, c.format);
                bool changed = false;
                if (!StreamMatchesWholeFrame(c, seed + static_cast<uint32_t>(cases), changed)) ++failures;
                changedCases += changed ? 1 : 0;
                ++cases;
            }
        }
    }
    // Agreement means little where the filter leaves the picture alone.
    EXPECT_GT(changedCases, cases * 3 / 4);
}

// A picture for the link's frames, and the thresholds that set it apart:
// filtered with the thresholds a frame reports, each output must equal the
// whole frame filtered with them.
struct LinkRig {
    ImageFormat format{Layout::Yuv420, 40, 24, 8, 1, false};
    Converter converter;
    TestPicture input{format, 0};
    Stream stream;

    LinkRig() {
        EXPECT_EQ(InitConverter(converter, format), ConverterStatus::Ready);
        std::mt19937 random(5);
        input.FillEdgy(random);
    }
};

TEST(KitStream, EveryFrameLinksAThresholdChangedAlone) {
    enum class Step { Frame, Refused, WriteBackB, Reopen, Close };
    struct Row {
        Step step;
        int32_t a, b;
        bool link;
        int32_t usedA, usedB;  // Frame only
    };
    struct Sequence {
        const char* what;
        LinkRule rule;
        std::vector<Row> rows;
    };
    const Sequence sequences[] = {
        {"the first frame compares with the defaults", LinkRule::EveryFrame, {{Step::Frame, 64, 96, true, 64, 64}}},
        {"a lone change carries the other, which stays carried while nothing moves",
         LinkRule::EveryFrame,
         {{Step::Frame, 96, 96, true, 96, 96},
          {Step::Frame, 96, 40, true, 40, 40},
          {Step::Frame, 96, 40, true, 40, 40},
          {Step::Frame, 50, 40, true, 50, 50}}},
        {"both changed keep each their own", LinkRule::EveryFrame,
         {{Step::Frame, 50, 70, true, 50, 70}, {Step::Frame, 50, 70, true, 50, 70}}},
        {"without the link a lone change stays alone", LinkRule::EveryFrame, {{Step::Frame, 64, 96, false, 64, 96}}},
        {"the link turned off after a linked frame uses what is handed", LinkRule::EveryFrame,
         {{Step::Frame, 96, 40, true, 40, 40}, {Step::Frame, 96, 40, false, 96, 40}}},
        {"a refused frame leaves the link where it was",
         LinkRule::EveryFrame,
         {{Step::Refused, 64, 96, true, 0, 0}, {Step::Frame, 64, 50, true, 64, 50}}},
        {"a threshold the host took up from the link is no move of its own",
         LinkRule::EveryFrame,
         {{Step::Frame, 64, 96, true, 64, 64}, {Step::WriteBackB, 64, 64, true, 0, 0},
          {Step::Frame, 30, 64, true, 30, 30}}},
        {"a threshold written back from elsewhere is what it filters with while unmoved",
         LinkRule::EveryFrame,
         {{Step::Frame, 64, 96, true, 64, 64}, {Step::WriteBackB, 50, 50, true, 0, 0},
          {Step::Frame, 64, 50, true, 64, 50}, {Step::Frame, 70, 50, true, 70, 70}}},
        {"opened again, the stream keeps the link's history; closed, it forgets it",
         LinkRule::EveryFrame,
         {{Step::Frame, 50, 96, true, 50, 50},
          {Step::Frame, 50, 70, true, 70, 70},
          {Step::Reopen, 0, 0, true, 0, 0},
          {Step::Frame, 50, 70, true, 70, 70},
          {Step::Close, 0, 0, true, 0, 0},
          {Step::Frame, 50, 70, true, 50, 70}}},
        {"as given, a lone threshold stays alone", LinkRule::AsGiven,
         {{Step::Frame, 64, 96, true, 64, 96}, {Step::Frame, 64, 40, true, 64, 40}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        LinkRig rig;
        ASSERT_EQ(OpenStream(rig.stream, rig.format, sequence.rule), StreamStatus::Done);
        int32_t row = 0;
        for (const Row& r : sequence.rows) {
            SCOPED_TRACE("row " + std::to_string(row++));
            Settings handed = DefaultSettings();
            handed.thresholdA = r.a;
            handed.thresholdB = r.b;
            handed.linkThresholds = r.link;
            handed.angleMask = 0;
            TestPicture output(rig.format, 0);
            ImageOut out = output.Out();
            switch (r.step) {
                case Step::Frame: {
                    Settings used{};
                    ASSERT_EQ(FilterFrame(rig.stream, handed, rig.input.In(), out, &used), StreamStatus::Done);
                    EXPECT_EQ(used.thresholdA, r.usedA);
                    EXPECT_EQ(used.thresholdB, r.usedB);
                    Settings expected = handed;
                    expected.thresholdA = r.usedA;
                    expected.thresholdB = r.usedB;
                    TestPicture whole(rig.format, 0);
                    FilterWholeFrame(rig.converter, expected, rig.input, whole);
                    ByteDifference d;
                    EXPECT_FALSE(FirstDifference(output, whole, d)) << DifferenceText(rig.format, d);
                    break;
                }
                case Step::Refused:
                    out.planes[1] = nullptr;
                    EXPECT_EQ(FilterFrame(rig.stream, handed, rig.input.In(), out), StreamStatus::BadPicture);
                    break;
                case Step::WriteBackB: NoteThresholdWrittenBack(rig.stream, morvinta::schema::SettingId::ThresholdB, r.b); break;
                case Step::Reopen:
                    rig.format.width += 2;
                    ASSERT_EQ(OpenStream(rig.stream, rig.format, sequence.rule), StreamStatus::Done);
                    rig.format.width -= 2;
                    ASSERT_EQ(OpenStream(rig.stream, rig.format, sequence.rule), StreamStatus::Done);
                    break;
                case Step::Close:
                    CloseStream(rig.stream);
                    ASSERT_EQ(OpenStream(rig.stream, rig.format, sequence.rule), StreamStatus::Done);
                    break;
            }
        }
    }
}

// Everything a stream refuses, with the output and the input left as they
// were: formats it cannot open, and frames with a plane missing, a stride
// shorter than a row or too long for any picture, or a setting out of range.
TEST(KitStream, RefusesWithoutWritingAnything) {
    const ImageFormat good{Layout::Yuv420, 16, 10, 10, 2, false};
    struct Opening {
        const char* what;
        ImageFormat format;
        StreamStatus status;
    };
    const Opening openings[] = {
        {"an unknown layout", {static_cast<Layout>(99), 16, 10, 8, 1, false}, StreamStatus::BadFormat},
        {"an empty picture", {Layout::Rgb, 0, 10, 8, 1, false}, StreamStatus::BadFormat},
        {"YUV below 8 bits", {Layout::Yuv444, 16, 10, 7, 1, false}, StreamStatus::BadFormat},
        {"three-byte samples", {Layout::Gray, 16, 10, 8, 3, false}, StreamStatus::BadFormat},
        {"one pixel more than 2^28", {Layout::Gray, (1 << 28) + 1, 1, 8, 1, false}, StreamStatus::TooLarge},
        {"2^14 rows more than 2^28 pixels", {Layout::Nv12, 1 << 14, (1 << 14) + 1, 8, 1, false},
         StreamStatus::TooLarge},
        {"2^28 pixels exactly", {Layout::Mono, 1, 1 << 28, 8, 1, false}, StreamStatus::Done},
    };
    for (const Opening& o : openings) {
        Stream stream;
        EXPECT_EQ(OpenStream(stream, o.format, LinkRule::EveryFrame), o.status) << o.what;
        if (o.status == StreamStatus::Done) continue;
        // A stream that did not open takes no frame.
        TestPicture input(good, 2), output(good, 2);
        std::mt19937 random(1);
        input.FillEdgy(random);
        const TestPicture before = output;
        EXPECT_EQ(FilterFrame(stream, DefaultSettings(), input.In(), output.Out()),
                  StreamStatus::BadFormat)
            << o.what;
        ByteDifference d;
        EXPECT_FALSE(FirstDifference(output, before, d)) << o.what;
    }

    struct Frame {
        const char* what;
        void (*spoil)(ImageIn& in, ImageOut& out, Settings& settings);
        StreamStatus status;
    };
    const Frame frames[] = {
        {"no Cb plane to read", [](ImageIn& in, ImageOut&, Settings&) { in.planes[1] = nullptr; },
         StreamStatus::BadPicture},
        {"no Cr plane to write", [](ImageIn&, ImageOut& out, Settings&) { out.planes[2] = nullptr; },
         StreamStatus::BadPicture},
        {"an input stride a byte short of a row", [](ImageIn& in, ImageOut&, Settings&) { in.strides[0] = 31; },
         StreamStatus::BadPicture},
        {"an output chroma stride a byte short", [](ImageIn&, ImageOut& out, Settings&) { out.strides[1] = 15; },
         StreamStatus::BadPicture},
        {"a bottom-up stride a byte short", [](ImageIn& in, ImageOut&, Settings&) { in.strides[0] = -31; },
         StreamStatus::BadPicture},
        // Strides no picture has: the rows' span would pass PTRDIFF_MAX.
        {"an input stride too long for its rows to lie in memory",
         [](ImageIn& in, ImageOut&, Settings&) { in.strides[0] = PTRDIFF_MAX / 4; }, StreamStatus::BadPicture},
        {"the most negative output stride", [](ImageIn&, ImageOut& out, Settings&) { out.strides[2] = PTRDIFF_MIN; },
         StreamStatus::BadPicture},
        {"threshold A above 256", [](ImageIn&, ImageOut&, Settings& s) { s.thresholdA = 257; },
         StreamStatus::BadSettings},
        {"threshold B below 0", [](ImageIn&, ImageOut&, Settings& s) { s.thresholdB = -1; },
         StreamStatus::BadSettings},
        {"an angle mask of 46", [](ImageIn&, ImageOut&, Settings& s) { s.angleMask = 46; },
         StreamStatus::BadSettings},
        {"strength above 256", [](ImageIn&, ImageOut&, Settings& s) { s.strength = 257; },
         StreamStatus::BadSettings},
        {"no passes", [](ImageIn&, ImageOut&, Settings& s) { s.passCount = 0; }, StreamStatus::BadSettings},
        {"nine passes", [](ImageIn&, ImageOut&, Settings& s) { s.passCount = 9; }, StreamStatus::BadSettings},
    };
    Converter converter;
    ASSERT_EQ(InitConverter(converter, good), ConverterStatus::Ready);
    for (const LinkRule rule : {LinkRule::AsGiven, LinkRule::EveryFrame}) {
        Stream stream;
        ASSERT_EQ(OpenStream(stream, good, rule), StreamStatus::Done);
        std::string error;
        ASSERT_TRUE(StartStreamPool(stream, 2, error)) << error;
        TestPicture input(good, 0), output(good, 0);
        std::mt19937 random(2);
        input.FillEdgy(random);
        output.FillEdgy(random);
        for (const Frame& f : frames) {
            const TestPicture inputBefore = input, outputBefore = output;
            ImageIn in = input.In();
            ImageOut out = output.Out();
            Settings settings = DefaultSettings();
            settings.thresholdA = settings.thresholdB = settings.angleMask = 0;
            f.spoil(in, out, settings);
            EXPECT_EQ(FilterFrame(stream, settings, in, out), f.status) << f.what;
            ByteDifference d;
            EXPECT_FALSE(FirstDifference(output, outputBefore, d)) << f.what << ": the output was written";
            EXPECT_FALSE(FirstDifference(input, inputBefore, d)) << f.what << ": the input was written";
        }
        // The same frame unspoilt goes through.
        Settings settings = DefaultSettings();
        settings.thresholdA = settings.thresholdB = settings.angleMask = 0;
        EXPECT_EQ(FilterFrame(stream, settings, input.In(), output.Out()), StreamStatus::Done);
        TestPicture whole(good, 0);
        FilterWholeFrame(converter, settings, input, whole);
        ByteDifference d;
        EXPECT_FALSE(FirstDifference(output, whole, d)) << DifferenceText(good, d);
        EXPECT_TRUE(FirstDifference(whole, input, d)) << "the filter changed nothing";
    }
}

}  // namespace
