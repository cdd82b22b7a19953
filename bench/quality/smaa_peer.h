// SMAA through vkBasalt under mpv (bench/quality/smaa.sh), on many pictures
// at once: they are laid side by side on pages of up to 4096 x 4096, each
// framed by copies of its own border pixels wider than SMAA's searches
// reach, so that each is smoothed as if it were shown alone; a few seconds a
// page rather than a picture.
#ifndef MORVINTA_QUALITY_SMAA_PEER_H
#define MORVINTA_QUALITY_SMAA_PEER_H

#include <functional>
#include <string>
#include <vector>

#include "picture.h"

namespace morvinta::quality {

constexpr int32_t kSmaaPage = 4096;
constexpr int32_t kSmaaFrame = 40;  // SMAA's longest search is 32 pixels (its diagonal one 16)

struct PagePlace {
    int32_t page, x, y;  // the picture's top left on its page
};

// Where each picture goes, in shelves of rows, a new page when one is full.
std::vector<PagePlace> PlaceOnPages(const std::vector<const Picture*>& pictures, int32_t& pages);

// The pages, the pictures framed by their own border pixels.
std::vector<Picture> ComposePages(const std::vector<const Picture*>& pictures, const std::vector<PagePlace>& places,
                                  int32_t pages);

// Cuts each picture back out of its page.
Picture CutFromPage(const Picture& page, const PagePlace& place, int32_t width, int32_t height);

// Runs `page` on each page and cuts every picture's output back out: for
// filters that reach no further than the frame (the blurs, at the sigmas
// used), the same as running them on each picture alone but for rounding at
// the borders, and one program start a page rather than a picture. The
// pages run on `threads` threads at once.
bool RunOnPages(const std::vector<const Picture*>& pictures,
                const std::function<bool(const Picture& page, Picture& output, std::string& error)>& page,
                std::vector<Picture>& outputs, std::string& error, int32_t threads);

// Runs the script on every picture; false with the reason in `error` when
// SMAA cannot run here (no Vulkan, no vkBasalt, no X server).
bool RunSmaa(const std::vector<const Picture*>& pictures, const std::string& script, const std::string& folder,
             std::vector<Picture>& outputs, std::string& error);

}  // namespace morvinta::quality

#endif  // MORVINTA_QUALITY_SMAA_PEER_H
