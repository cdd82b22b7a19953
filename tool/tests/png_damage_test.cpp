// Damaged PNG files are refused: status 1, a message naming the file and the
// fault, and no output file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "png_damage.h"
#include "png_fixtures.h"
#include "run_tool.h"
#include "temp_folder.h"


namespace {

using Damage = std::function<void(std::vector<PngChunk>&)>;

// One row of the table: `damage` edits the chunks of a fresh picture made from `layout`, and
// `said` must then turn up in the tool's standard error.
struct DamageCase {
    const char* what;
    PngLayout layout;
    Damage damage;
    const char* said;  // part of the message
};

// Flipping the lowest bit makes the stored checksum differ from the right one whatever its value,
// while the chunk's data stays as it was. The chunk must be present, since the result of FindChunk
// is dereferenced unchecked.
void FlipCrc(std::vector<PngChunk>& chunks, const char* type) { FindChunk(chunks, type)->crc ^= 1; }

// Changes one byte of the header and gives the header the right checksum.
Damage HeaderByte(size_t at, char value) {
    // Captured by copy, because the function runs from the table after `at` and `value` are gone.
    return [=](std::vector<PngChunk>& chunks) {
        PngChunk& header = *FindChunk(chunks, "IHDR");
        std::string data = header.data;
        // `at` counts from the start of the 13 data bytes of IHDR: width in 0 to 3, height in 4 to
        // 7, then bit depth 8, colour type 9, compression method 10. Width is big-endian, so
        // clearing byte 3 gives zero only for a picture narrower than 256.
        data[at] = value;
        // With a matching checksum the refusal has to come from the field itself, not from the
        // chunk check.
        Rewrite(header, data);
    };
}

TEST(PngDamage, RefusedWithStatusOneAMessageAndNoOutput) {
    const PngLayout rgb{2, 8, false}, palette{3, 8, false};
    const DamageCase cases[] = {
        {"header checksum", rgb, [](auto& c) { FlipCrc(c, "IHDR"); }, "checksum is wrong"},
        {"palette checksum", palette, [](auto& c) { FlipCrc(c, "PLTE"); }, "checksum is wrong"},
        {"image data checksum", rgb, [](auto& c) { FlipCrc(c, "IDAT"); }, "checksum is wrong"},
        {"end chunk checksum", rgb, [](auto& c) { FlipCrc(c, "IEND"); }, "checksum is wrong"},
        {"no end chunk", rgb, [](auto& c) { RemoveChunks(c, "IEND"); }, "no end chunk"},
        {"no image data", rgb, [](auto& c) { RemoveChunks(c, "IDAT"); }, "image data is missing"},
        {"zlib checksum", rgb,
         [](auto& c) {
             PngChunk& data = *FindChunk(c, "IDAT");
             std::string bytes = data.data;
             // A zlib stream ends with its own checksum of the unpacked data, so this spoils that
             // one; Rewrite keeps the chunk's checksum out of the way.
             bytes.back() = static_cast<char>(bytes.back() ^ 1);
             Rewrite(data, bytes);
         },
         "compressed image data is damaged"},
        {"image data cut short", rgb,
         [](auto& c) {
             PngChunk& data = *FindChunk(c, "IDAT");
             Rewrite(data, data.data.substr(0, data.data.size() / 2));
         },
         "image data is cut short"},
        {"zero width", rgb, HeaderByte(3, 0), "bad PNG: invalid image width"},
        {"colour type 5", rgb, HeaderByte(9, 5), "bad PNG: invalid color type"},
        {"RGB of 4 bits", rgb, HeaderByte(8, 4), "bad PNG: invalid bit depth"},
        {"depth 3", palette, HeaderByte(8, 3), "bad PNG: invalid bit depth"},
        {"unknown compression method", rgb, HeaderByte(10, 1), "bad PNG: invalid compression method"},
    };
    TempFolder folder;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PngChunk> chunks = SplitPng(MakePng(c.layout));
        // Stops here rather than letting a damage function dereference null.
        ASSERT_NE(FindChunk(chunks, "IDAT"), nullptr);
        c.damage(chunks);
        WriteBytes(folder.File("in.png"), JoinPng(chunks));
        const ToolRun run = RunTool({folder.File("in.png"), folder.File("out.png")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("morvinta: " + folder.File("in.png") + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // The folder is shared by the cases, so an output left by one would fail the later ones
        // too.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.png"});
    }
    // A damaged signature does not show a PNG at all.
    std::string file = MakePng(rgb);
    // Byte 1 is the P of the signature's "PNG".
    file[1] = 'Q';
    WriteBytes(folder.File("in.png"), file);
    const ToolRun badSignature = RunTool({folder.File("in.png"), folder.File("out.png")});
    EXPECT_EQ(badSignature.exitCode, 1);
    EXPECT_NE(badSignature.err.find("in.png: neither a PNG picture nor a YUV4MPEG2 stream"), std::string::npos)
        << badSignature.err;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.png"});
    // The fixtures pass whole: only the damage refuses them.
    for (const PngLayout& layout : {rgb, palette}) {
        // Last, because these runs do leave an out.png, which the checks of the folder's entries
        // above would reject.
        WriteBytes(folder.File("in.png"), JoinPng(SplitPng(MakePng(layout))));
        const ToolRun run = RunTool({"--quiet", folder.File("in.png"), folder.File("out.png")});
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

}  // namespace
