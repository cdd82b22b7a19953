// The reference for the element's output: the command-line tool run on the
// same frames, wrapped as a y4m stream with the range written out.
#ifndef MORVINTA_GST_TESTS_TOOL_REFERENCE_H
#define MORVINTA_GST_TESTS_TOOL_REFERENCE_H

#include <cstdint>
#include <string>
#include <vector>

#include "harness_frames.h"
#include "morvinta/morvinta.h"
#include "video_formats.h"

namespace morvinta::gst::test {

// The settings the filter should work with are the library's own record, as
// the tool's options give them, with the link already applied.

// The library's defaults, the record a test starts from.
morvinta_settings DefaultToolSettings();

// The defaults' record holding these seven values.
morvinta_settings ToolSettingsOf(int a, int b, int angleMask, int strength, int passes, bool showEdges,
                                 bool linkThresholds);

// The defaults' record with the reconstruction and these values.
morvinta_settings ReconstructSettingsOf(int edgeThreshold, int reach, int detail, bool showEdges);

std::string Describe(const morvinta_settings& settings);

// Runs the tool over `frames` (y4m planes) of `shape` with `settings`; false
// with the reason in `failure` when the tool fails.
bool FilterWithTool(const StreamShape& shape, const morvinta_settings& settings, const std::vector<std::string>& frames,
                    std::vector<std::string>& filtered, std::string& failure);

// "" when the frames are equal; else where the first differing sample is.
std::string FirstDifference(const StreamShape& shape, const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual);

}  // namespace morvinta::gst::test

#endif  // MORVINTA_GST_TESTS_TOOL_REFERENCE_H
