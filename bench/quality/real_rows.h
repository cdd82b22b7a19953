// The rows of the benchmark on real material: the tool with any arguments
// (its defaults, each preset, a method or preset still to come), other
// programs' filters and the FXAA and SMAA peers. A new method or preset is
// one more row of tool arguments.
#ifndef MORVINTA_QUALITY_REAL_ROWS_H
#define MORVINTA_QUALITY_REAL_ROWS_H

#include <string>
#include <vector>

#include "peers.h"
#include "picture.h"

namespace morvinta::quality {

enum class RowKind : int32_t { Input, Tool, Peer, Fxaa, Smaa };

struct Row {
    std::string name;
    RowKind kind = RowKind::Tool;
    std::vector<std::string> toolArgs;  // kind Tool: given to the tool before INPUT OUTPUT
    PeerSetting peer;                   // kind Peer
    bool measured = true;               // false when the tool does not take its arguments
    std::string problem;                // why not

    bool IsPeer() const { return kind == RowKind::Peer || kind == RowKind::Fxaa || kind == RowKind::Smaa; }
};

// The reconstruction method's row, with its settings from this one place: the
// goals are printed beside its figures, "not measured" while the tool does
// not take them.
constexpr const char* kReconstructRow = "reconstruct";
const std::vector<std::string>& ReconstructArgs();

// "NAME: ARG ARG ..." (a row of one's own for the tool); false when malformed.
bool ParseToolRow(const std::string& text, Row& row);

// input, default, each preset, reconstruct, then (with `peers`) ffmpeg's and
// ImageMagick's blurs, FXAA and (with `smaa`) SMAA, then `extra`.
std::vector<Row> StandardRows(bool peers, bool smaa, const std::vector<Row>& extra);

// Marks the tool rows whose arguments the tool refuses as not measured.
void ProbeToolRows(std::vector<Row>& rows, const std::string& tool, const std::string& folder);

// One output of a row other than SMAA (which runs in batches: smaa_peer.h).
// `folder` is the calling thread's own.
bool RunRow(const Row& row, const std::string& tool, const Picture& input, const std::string& folder, Picture& output,
            std::string& error);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_REAL_ROWS_H
