// Other programs' smoothing filters on the same pictures, run as a user
// would run them: the picture written to a PNG file in a folder of our own,
// the program started on it, its PNG output read back.
#ifndef MORVINTA_QUALITY_PEERS_H
#define MORVINTA_QUALITY_PEERS_H

#include <string>
#include <vector>

#include "picture.h"

namespace morvinta::quality {

struct PeerSetting {
    std::string program;  // "ffmpeg" or "convert"
    std::string label;    // "gblur 0.8", for the tables
    std::string filter;   // ffmpeg: the filter graph; convert: the operator's argument
};

// ffmpeg's gblur and smartblur and ImageMagick's -blur, at a few settings each.
std::vector<PeerSetting> PeerSettings();

// Runs argv with standard output thrown away and standard error into `log`;
// the exit status, or -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv, const std::string& log);

// The first line of a file, or "".
std::string FirstLine(const std::string& path);

// True when the program can be started from PATH.
bool ProgramAvailable(const std::string& program);

// Runs the peer on `input` inside `folder` (which must exist) and reads its
// output back. False with what went wrong in `error`.
bool RunPeer(const PeerSetting& peer, const Picture& input, const std::string& folder, Picture& output,
             std::string& error);

// A new folder of our own for temporary files, or "" with the reason in `error`.
std::string MakeTemporaryFolder(std::string& error);
// Removes the folder and everything in it.
void RemoveFolder(const std::string& folder);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_PEERS_H
