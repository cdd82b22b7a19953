// The reconstruction method as hooks, each the text of one `//!HOOK` block.
//
// The mask needs Y, Cb and Cr at once, and a LUMA hook cannot read the
// chroma plane, so the method runs from the chroma plane's stage on, at luma
// size, and luma is written last, where the player has combined the planes:
//   - CHROMA, the edges: the mask's bits and each position's samples
//     (MORVINTA_EDGES).
//   - CHROMA, the stairs: what each position takes, and from which
//     neighbours (MORVINTA_STAIRS).
//   - CHROMA, the detail step, unless its setting is 0: the gate's measures
//     of the source's Y summed across in threes (MORVINTA_GATE_SUMS), each
//     position's weight from its window, with the stairs' Cr
//     (MORVINTA_DETAIL), and but for the edge map the stairs' Y and Cb
//     (MORVINTA_STAIRS_OUT), which the blend reads around each position.
//   - CHROMA, the chroma plane: each sample the mean of its positions' Cb
//     and Cr after the method.
//   - NATIVE, the luma plane: the combined planes, luma as the plane held it
//     (nothing before touched it) and chroma as the player scaled it, with Y
//     after the method written into the first channel.
// Each step after the mask is a stage: a hook at luma size that saves what it
// decides, and the GLSL that gives the YC values after it (a StageResult).
// The two writing hooks take the last stage's; each stage is built on the
// result of the one before.
#ifndef MORVINTA_SHADER_RECONSTRUCT_HOOKS_H
#define MORVINTA_SHADER_RECONSTRUCT_HOOKS_H

#include <string>
#include <vector>

#include "morvinta/engine/frame.h"
#include "sample_scale.h"

namespace morvinta::shader {

struct ReconstructHookSettings {
    engine::ReconstructParams params;  // its preview: the edge map
    SampleScale scale;
};

// `function`(q): the YC values (ivec3) at luma position q after a stage, as
// `glsl` defines it, reading the textures `binds` (separated by spaces, the
// first of them the edges, whose size is the luma plane's).
struct StageResult {
    std::string binds;
    std::string glsl;
    std::string function;
};

// The edges, from the planes; the pixels as they came, from what it saved.
std::string EdgesHook(const ReconstructHookSettings& settings);
StageResult SourceResult(const ReconstructHookSettings& settings);

// The stairs, over the edges; the pixels after them (with the preview, 4096
// where a pixel would change and 0 elsewhere, without colour).
std::string StairsHook(const ReconstructHookSettings& settings);
StageResult StairsResult(const ReconstructHookSettings& settings, const StageResult& source);

// The detail step's hooks, over the edges and the stairs (the stairs' out
// but for the preview); the pixels after it, from the stairs' (with the
// preview, 4096 too where its weight is above 0).
std::string DetailSumsHook(const ReconstructHookSettings& settings);
std::string DetailHook(const ReconstructHookSettings& settings, const StageResult& stairs);
std::string StairsOutHook(const StageResult& stairs);
StageResult DetailResult(const ReconstructHookSettings& settings, const StageResult& stairs);

// The planes from the last stage's result.
std::string ChromaPlaneHook(const ReconstructHookSettings& settings, const StageResult& last);
std::string LumaPlaneHook(const ReconstructHookSettings& settings, const StageResult& last);

// Every hook of the method, in the order of the file.
std::vector<std::string> ReconstructHooks(const ReconstructHookSettings& settings);

}  // namespace morvinta::shader

#endif  // MORVINTA_SHADER_RECONSTRUCT_HOOKS_H
