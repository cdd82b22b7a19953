/*
 * Makes the list of methods the benchmark compares and runs one of them on one picture. A row says
 * what to run: the input unchanged, the built-in FXAA, a peer program, SMAA or the tool with its
 * own arguments. Rows that cannot run stay in the list, marked unmeasured with a reason. Probing
 * the tool rows on a tiny picture finds refused arguments before real pictures are used.
 */
#include "real_rows.h"

#include <sstream>

#include "fxaa.h"
#include "morvinta/kit/presets.h"
#include "picture_io.h"

namespace morvinta::quality {

const std::vector<std::string>& ReconstructArgs() {
    static const std::vector<std::string> args = {"--method", "reconstruct"};
    return args;
}

// Splits at the first colon, so later colons stay in the arguments: "mine: --preset x" gives the
// name "mine" and two arguments. Words are cut at white space with no quoting, so an argument
// cannot contain a space. Nothing after the colon is allowed and means no arguments. On failure
// `row` is untouched.
bool ParseToolRow(const std::string& text, Row& row) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    Row r;
    r.name = text.substr(0, colon);
    r.kind = RowKind::Tool;
    std::istringstream words(text.substr(colon + 1));
    std::string word;
    while (words >> word) r.toolArgs.push_back(word);
    row = r;
    return true;
}

std::vector<Row> StandardRows(bool peers, bool smaa, const std::vector<Row>& extra) {
    std::vector<Row> rows;
    Row input;
    input.name = "input";
    input.kind = RowKind::Input;
    rows.push_back(input);
    Row defaults;
    defaults.name = "default";
    rows.push_back(defaults);
    for (int32_t i = 0; i < kit::PresetCount(); ++i) {
        Row preset;
        preset.name = kit::PresetAt(i)->name;
        // The row added above already stands for this preset, by passing no arguments; a second
        // one would measure the same name twice.
        if (preset.name == "default") continue;
        preset.toolArgs = {"--preset", preset.name};
        rows.push_back(preset);
    }
    Row reconstruct;
    reconstruct.name = kReconstructRow;
    reconstruct.toolArgs = ReconstructArgs();
    rows.push_back(reconstruct);
    if (peers) {
        for (const PeerSetting& p : PeerSettings()) {
            Row peer;
            peer.name = p.label;
            peer.kind = RowKind::Peer;
            peer.peer = p;
            if (!ProgramAvailable(p.program)) {
                peer.measured = false;
                peer.problem = p.program + " is not installed";
            }
            rows.push_back(peer);
        }
        Row fxaa;
        fxaa.name = "FXAA 3.11";
        fxaa.kind = RowKind::Fxaa;
        rows.push_back(fxaa);
        // Nested under `peers`, so asking for SMAA without peers adds no row.
        if (smaa) {
            Row s;
            s.name = "SMAA (vkBasalt)";
            s.kind = RowKind::Smaa;
            rows.push_back(s);
        }
    }
    rows.insert(rows.end(), extra.begin(), extra.end());
    return rows;
}

// The file names inside `folder` are fixed, so calls running at the same time need a folder each.
bool RunRow(const Row& row, const std::string& tool, const Picture& input, const std::string& folder, Picture& output,
            std::string& error) {
    switch (row.kind) {
        case RowKind::Input:
            output = input;
            return true;
        case RowKind::Fxaa:
            output = Fxaa(input);
            return true;
        case RowKind::Peer:
            return RunPeer(row.peer, input, folder, output, error);
        case RowKind::Smaa:
            // Reaching this case counts as a failure, so callers must handle SMAA rows elsewhere.
            error = "SMAA runs in batches";
            return false;
        case RowKind::Tool:
            break;
    }
    const std::string in = folder + "/tool-in.png", out = folder + "/tool-out.png", log = folder + "/tool.log";
    if (!WritePng(in, input, error)) return false;
    // One thread each: the benchmark runs many pictures at once.
    std::vector<std::string> argv = {tool, "--quiet", "--threads", "1"};
    argv.insert(argv.end(), row.toolArgs.begin(), row.toolArgs.end());
    argv.push_back(in);
    argv.push_back(out);
    const int status = RunProgram(argv, log);
    if (status != 0) {
        error = "the tool refused " + row.name + " (status " + std::to_string(status) + "): " + FirstLine(log);
        return false;
    }
    if (!ReadPng(out, output, error)) return false;
    // A zero status does not prove the result usable: it has to match the input's size to be
    // compared pixel by pixel.
    if (output.width != input.width || output.height != input.height) {
        error = "the tool wrote a picture of another size for " + row.name;
        return false;
    }
    return true;
}

void ProbeToolRows(std::vector<Row>& rows, const std::string& tool, const std::string& folder) {
    Picture probe = BlankPicture(16, 16, 255, 255, 255);
    // Clears the first channel of pixel (i, i), which draws a one-pixel diagonal, so the probe has
    // stepped edges instead of one flat colour.
    for (size_t i = 0; i < 16; ++i) probe.rgb[(i * 16 + i) * 3] = 0;
    for (Row& row : rows) {
        if (row.kind != RowKind::Tool) continue;
        Picture out;
        std::string error;
        // Goes through RunRow so that the probe builds the same command line as a real run. A
        // success changes nothing in the row.
        if (!RunRow(row, tool, probe, folder, out, error)) {
            row.measured = false;
            row.problem = error;
        }
    }
}

}  // namespace morvinta::quality
