/*
 * Draws the built-in picture, filters one copy as the settings ask and a second with the edge map
 * turned on, and joins the three in a comparison sheet. Writing starts only after both filter runs
 * have succeeded, so a filter failure leaves behind at most the created folder. The first failure
 * at any step ends the run with its reason on standard error.
 */
#include "demo.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "demo_picture.h"
#include "file_bytes.h"
#include "morvinta/io/png_io.h"
#include "png_job.h"

namespace morvinta::tool {

namespace {

bool WritePicture(const std::string& path, const PngPicture& picture, std::string& error) {
    std::vector<uint8_t> file;
    return io::EncodePng(picture, file, error) && WriteFileAtomically(path, file, error);
}

}  // namespace

int RunDemo(const ToolOptions& options, ToolFilter& filter) {
    const std::string& folder = options.demoFolder;
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        std::fprintf(stderr, "morvinta: %s: cannot create folder: %s\n", folder.c_str(), failure.message().c_str());
        return kExitFailure;
    }

    // The output and the edge map show the settings the command line gave.
    const PngPicture input = DrawDemoPicture();
    // FilterPicture works in place, so each run gets its own copy; the edge map is made from the
    // input, not from the filtered output.
    PngPicture output = input, edges = input;
    std::string error;
    bool ok = FilterPicture(filter, output, error);
    // The switch stays on in the caller's filter, so the plain output has to be filtered before
    // this.
    filter.settings.showEdges = true;
    ok = ok && FilterPicture(filter, edges, error);
    if (!ok) {
        std::fprintf(stderr, "morvinta: demo: %s\n", error.c_str());
        return kExitFailure;
    }

    const PngPicture comparison = ComposeComparison(input, output, edges);
    const struct {
        const char* name;
        const PngPicture* picture;
    } files[] = {{"demo-input.png", &input},
                 {"demo-output.png", &output},
                 {"demo-edges.png", &edges},
                 {"demo-compare.png", &comparison}};
    // Pictures written before a failure stay in the folder.
    for (const auto& file : files) {
        const std::string path = (std::filesystem::path(folder) / file.name).string();
        if (!WritePicture(path, *file.picture, error)) {
            std::fprintf(stderr, "morvinta: %s: %s\n", path.c_str(), error.c_str());
            return kExitFailure;
        }
    }
    if (!options.quiet) {
        const std::string compare = (std::filesystem::path(folder) / "demo-compare.png").string();
        std::fprintf(stderr,
                     "morvinta: wrote demo-input.png, demo-output.png, demo-edges.png and demo-compare.png to %s\n"
                     "morvinta: %s shows input, output and edge map, and below them a %ux enlarged part of each\n",
                     folder.c_str(), compare.c_str(), kZoomFactor);
    }
    return kExitSuccess;
}

}  // namespace morvinta::tool
