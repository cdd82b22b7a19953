/*
 * Packs many pictures onto a few large pages, has a filter process the pages and cuts each
 * picture's result back out. PlaceOnPages decides the positions, ComposePages draws the framed
 * pictures there and CutFromPage reads the same positions afterwards, so places[i] must go on
 * matching pictures[i] throughout. RunOnPages hands the pages to a callback in memory, on several
 * threads; RunSmaa passes them as PNG files to a single run of a script. Both check that a page
 * kept its size before cutting, and leave `outputs` alone on failure.
 */
#include "smaa_peer.h"

#include <algorithm>
#include <cstdio>

#include "peers.h"
#include "picture_io.h"
#include "real_material.h"

namespace morvinta::quality {

// Fills shelves from left to right in the given order, each as tall as its tallest framed picture.
// A 512 x 512 picture takes 592 x 592 with its frame, so six fit on a shelf and six shelves on a
// page: the first is placed at (40, 40), the second at (632, 40), the seventh at (40, 632), and
// the 37th opens page 1. Expects each framed picture to fit within kSmaaPage both ways.
std::vector<PagePlace> PlaceOnPages(const std::vector<const Picture*>& pictures, int32_t& pages) {
    std::vector<PagePlace> places;
    int32_t page = 0, x = 0, y = 0, shelf = 0;
    for (const Picture* p : pictures) {
        const int32_t w = p->width + 2 * kSmaaFrame, h = p->height + 2 * kSmaaFrame;
        // This test comes before the one for height, since starting a new shelf moves y, which
        // decides whether the page is full.
        if (x + w > kSmaaPage) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        if (y + h > kSmaaPage) {
            ++page;
            x = 0;
            y = 0;
            shelf = 0;
        }
        places.push_back({page, x + kSmaaFrame, y + kSmaaFrame});
        x += w;
        shelf = std::max(shelf, h);
    }
    pages = pictures.empty() ? 0 : page + 1;
    return places;
}

std::vector<Picture> ComposePages(const std::vector<const Picture*>& pictures, const std::vector<PagePlace>& places,
                                  int32_t pages) {
    // Pages shrink to what they hold. The places already lie past the left and top frames, so only
    // the right and bottom ones are added here.
    std::vector<int32_t> wide(static_cast<size_t>(pages), 0), high(static_cast<size_t>(pages), 0);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const size_t p = static_cast<size_t>(places[i].page);
        wide[p] = std::max(wide[p], places[i].x + pictures[i]->width + kSmaaFrame);
        high[p] = std::max(high[p], places[i].y + pictures[i]->height + kSmaaFrame);
    }
    std::vector<Picture> out;
    // A lone picture 513 wide needs 593 columns and gets 594; the spare column, like the gaps
    // beside and below shorter pictures, stays grey.
    for (size_t p = 0; p < static_cast<size_t>(pages); ++p) {
        // Even sides: the player's window and its chroma planes keep them.
        out.push_back(BlankPicture(wide[p] + (wide[p] & 1), high[p] + (high[p] & 1), 128, 128, 128));
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& from = *pictures[i];
        Picture& page = out[static_cast<size_t>(places[i].page)];
        // Runs over the frame as well as the picture. Clamping makes positions outside repeat the
        // nearest border pixel: in a 512-wide picture, x = -40 reads column 0 and x = 551 reads
        // column 511. Neighbours cannot overwrite each other, as each was given room for its whole
        // frame.
        for (int32_t y = -kSmaaFrame; y < from.height + kSmaaFrame; ++y) {
            const int32_t sy = std::clamp(y, 0, from.height - 1);
            for (int32_t x = -kSmaaFrame; x < from.width + kSmaaFrame; ++x) {
                const int32_t sx = std::clamp(x, 0, from.width - 1);
                const uint8_t* s = &from.rgb[(static_cast<size_t>(sy) * static_cast<size_t>(from.width) + static_cast<size_t>(sx)) * 3];
                uint8_t* d = &page.rgb[(static_cast<size_t>(places[i].y + y) * static_cast<size_t>(page.width) +
                                        static_cast<size_t>(places[i].x + x)) * 3];
                std::copy(s, s + 3, d);
            }
        }
    }
    return out;
}

// The place is the picture's own corner, so the frame needs no offset here. Rows are found by the
// page's width, which is why a page that came back at another size has to be refused first.
Picture CutFromPage(const Picture& page, const PagePlace& place, int32_t width, int32_t height) {
    Picture out = BlankPicture(width, height, 0, 0, 0);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = &page.rgb[(static_cast<size_t>(place.y + y) * static_cast<size_t>(page.width) + static_cast<size_t>(place.x)) * 3];
        std::copy(s, s + static_cast<size_t>(width) * 3, &out.rgb[static_cast<size_t>(y) * static_cast<size_t>(width) * 3]);
    }
    return out;
}

// The callback must give a reason in its `error` when it returns false, because a page counts as
// failed by its text alone. It may be called from several threads at once.
bool RunOnPages(const std::vector<const Picture*>& pictures,
                const std::function<bool(const Picture& page, Picture& output, std::string& error)>& page,
                std::vector<Picture>& outputs, std::string& error, int32_t threads) {
    int32_t pages = 0;
    const std::vector<PagePlace> places = PlaceOnPages(pictures, pages);
    const std::vector<Picture> composed = ComposePages(pictures, places, pages);
    std::vector<Picture> done(static_cast<size_t>(pages));
    // One slot for each page, sized beforehand, so that threads never write to the same element.
    // The error reported is the first in page order, whichever page failed first.
    std::vector<std::string> errors(done.size());
    ParallelFor(pages, threads, [&](int32_t i) {
        const size_t p = static_cast<size_t>(i);
        if (page(composed[p], done[p], errors[p]) &&
            (done[p].width != composed[p].width || done[p].height != composed[p].height)) {
            errors[p] = "a page came back at another size";
        }
    });
    for (const std::string& e : errors) {
        if (!e.empty()) {
            error = e;
            return false;
        }
    }
    outputs.clear();
    for (size_t i = 0; i < pictures.size(); ++i) {
        outputs.push_back(CutFromPage(done[static_cast<size_t>(places[i].page)], places[i], pictures[i]->width, pictures[i]->height));
    }
    return true;
}

// The script gets the folder and then the page files in order, and its result for page0.png is
// read from page0.smaa.png in that folder. These names must agree with the script's.
bool RunSmaa(const std::vector<const Picture*>& pictures, const std::string& script, const std::string& folder,
             std::vector<Picture>& outputs, std::string& error) {
    int32_t pages = 0;
    const std::vector<PagePlace> places = PlaceOnPages(pictures, pages);
    const std::vector<Picture> composed = ComposePages(pictures, places, pages);
    std::vector<std::string> argv = {"bash", script, folder};
    for (int32_t p = 0; p < pages; ++p) {
        const std::string path = folder + "/page" + std::to_string(p) + ".png";
        if (!WritePng(path, composed[static_cast<size_t>(p)], error)) return false;
        argv.push_back(path);
    }
    std::fprintf(stderr, "morvinta_quality_real: SMAA: %zu pictures on %d pages through mpv and vkBasalt\n",
                 pictures.size(), static_cast<int>(pages));
    const std::string log = folder + "/smaa.log";
    // The program's output goes to the log, whose first line becomes the reason given to the
    // caller.
    if (RunProgram(argv, log) != 0) {
        error = "SMAA did not run: " + FirstLine(log);
        return false;
    }
    std::vector<Picture> shots(static_cast<size_t>(pages));
    for (int32_t p = 0; p < pages; ++p) {
        if (!ReadPng(folder + "/page" + std::to_string(p) + ".smaa.png", shots[static_cast<size_t>(p)], error)) return false;
        if (shots[static_cast<size_t>(p)].width != composed[static_cast<size_t>(p)].width ||
            shots[static_cast<size_t>(p)].height != composed[static_cast<size_t>(p)].height) {
            error = "SMAA's screenshot is not the page's size";
            return false;
        }
    }
    // Reached only once all the screenshots have been read and match their pages.
    outputs.clear();
    for (size_t i = 0; i < pictures.size(); ++i) {
        outputs.push_back(CutFromPage(shots[static_cast<size_t>(places[i].page)], places[i], pictures[i]->width, pictures[i]->height));
    }
    return true;
}

}  // namespace morvinta::quality
