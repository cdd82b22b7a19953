/*
 * Turns text into capsules, one for each straight piece of a pen stroke. TextStrokes looks each
 * character up in the glyph table, Polylines runs the glyph's path commands into lists of points,
 * and each pair of neighbouring points is then scaled, slanted and placed in pixels. Arcs become
 * short chords on the way, so only straight segments come out. Numbers are read by position, so a
 * path command must carry all that its letter needs.
 */
#include "stroke_font.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace morvinta::quality {
namespace {

struct GlyphPath {
    char character;
    // M x,y: a new stroke from there; L x,y: a line on; A cx,cy,rx,ry,from,to:
    // an elliptic arc on, angles in degrees counter-clockwise from the right
    // as the eye sees it; N: the stroke ends.
    const char* path;
};

// An A does not lift the pen: its first point is joined to the point before it. In U the arc
// starts at 2 + 2 cos 180 = 0, 4, just where L0,4 ended. The 8 needs its N, or a line would join
// the upper ring's end at 3.6,1.5 to the lower ring's start at 3.9,4.5.
constexpr GlyphPath kGlyphs[] = {
    {'A', "M0,6 L2,0 L4,6 M0.7,4 L3.3,4"},
    {'B', "M0,6 L0,0 L2.6,0 A2.6,1.5,1.4,1.5,90,-90 L0,3 M2.6,3 A2.6,4.5,1.4,1.5,90,-90 L0,6"},
    {'C', "A2,3,2,3,45,315"},
    {'D', "M0,0 L0,6 L1.6,6 A1.6,3,2.4,3,-90,90 L0,0"},
    {'E', "M4,0 L0,0 L0,6 L4,6 M0,3 L3,3"},
    {'F', "M4,0 L0,0 L0,6 M0,3 L3,3"},
    {'G', "A2,3,2,3,50,330 L4,3.4 L2.3,3.4"},
    {'H', "M0,0 L0,6 M4,0 L4,6 M0,3 L4,3"},
    {'I', "M2,0 L2,6 M1,0 L3,0 M1,6 L3,6"},
    {'J', "M3.5,0 L3.5,4.2 A2,4.2,1.5,1.8,0,-180"},
    {'K', "M0,0 L0,6 M4,0 L0,3.6 M1.3,2.7 L4,6"},
    {'L', "M0,0 L0,6 L4,6"},
    {'M', "M0,6 L0,0 L2,3.5 L4,0 L4,6"},
    {'N', "M0,6 L0,0 L4,6 L4,0"},
    {'O', "A2,3,2,3,0,360"},
    {'P', "M0,6 L0,0 L2.5,0 A2.5,1.6,1.5,1.6,90,-90 L0,3.2"},
    {'Q', "A2,3,2,3,0,360 M2.4,4.2 L4.2,6.4"},
    {'R', "M0,6 L0,0 L2.5,0 A2.5,1.6,1.5,1.6,90,-90 L0,3.2 M2,3.2 L4,6"},
    {'S', "A2,1.5,1.9,1.5,20,270 A2,4.5,1.9,1.5,90,-200"},
    {'T', "M0,0 L4,0 M2,0 L2,6"},
    {'U', "M0,0 L0,4 A2,4,2,2,180,360 L4,0"},
    {'V', "M0,0 L2,6 L4,0"},
    {'W', "M0,0 L1,6 L2,2 L3,6 L4,0"},
    {'X', "M0,0 L4,6 M4,0 L0,6"},
    {'Y', "M0,0 L2,3 L4,0 M2,3 L2,6"},
    {'Z', "M0,0 L4,0 L0,6 L4,6"},
    {'0', "A2,3,1.8,3,0,360 M0.8,4.8 L3.2,1.2"},
    {'1', "M1,1.2 L2.2,0 L2.2,6 M1,6 L3.4,6"},
    {'2', "A2,1.8,1.8,1.8,160,-30 L0,6 L4,6"},
    {'3', "A2,1.5,1.8,1.5,150,-90 A2,4.5,1.9,1.5,90,-150"},
    {'4', "M3,6 L3,0 L0,4 L4,4"},
    {'7', "M0,0 L4,0 L1.5,6"},
    {'8', "A2,1.5,1.6,1.5,0,360 N A2,4.5,1.9,1.5,0,360"},
};

const GlyphPath* FindPath(char c) {
    for (const GlyphPath& g : kGlyphs) {
        if (g.character == c) return &g;
    }
    return nullptr;
}

// Numbers of one command, after its letter.
std::vector<double> Numbers(const std::string& token) {
    std::vector<double> numbers;
    const char* p = token.c_str() + 1;
    // Each turn must consume a number to move on, so only numbers parted by single commas may
    // follow the letter.
    while (*p != '\0') {
        char* end = nullptr;
        numbers.push_back(std::strtod(p, &end));
        p = *end == ',' ? end + 1 : end;
    }
    return numbers;
}

// The glyph as polylines in glyph units.
std::vector<std::vector<Point>> Polylines(const char* path) {
    std::vector<std::vector<Point>> lines;
    std::vector<Point> current;
    const auto finish = [&] {
        // A lone point has no segment to draw and is dropped.
        if (current.size() >= 2) lines.push_back(current);
        current.clear();
    };
    std::string text(path), token;
    // A token is run when a space follows it, so the last one needs this space.
    text += ' ';
    for (char c : text) {
        if (c != ' ') {
            token += c;
            continue;
        }
        if (token.empty()) continue;
        const std::vector<double> n = Numbers(token);
        if (token[0] == 'M') {
            finish();
            current.push_back({n[0], n[1]});
        } else if (token[0] == 'L') {
            current.push_back({n[0], n[1]});
        } else if (token[0] == 'A') {
            const double pi = 3.14159265358979323846;
            // One chord per 10 degrees of sweep, at least 4: a full ring takes 36, a half turn 18.
            // A sweep with `to` below `from` runs clockwise.
            const int32_t steps = std::max(4, static_cast<int32_t>(std::fabs(n[5] - n[4]) / 10.0));
            for (int32_t i = 0; i <= steps; ++i) {
                const double a = (n[4] + (n[5] - n[4]) * i / steps) * pi / 180.0;
                // The sine is subtracted because y grows downwards, which puts 90 degrees at the
                // top.
                current.push_back({n[0] + n[2] * std::cos(a), n[1] - n[3] * std::sin(a)});
            }
        } else if (token[0] == 'N') {
            finish();
        }
        token.clear();
    }
    finish();
    return lines;
}

}  // namespace

// Kept by hand beside kGlyphs: a glyph added to the table must be added here too.
std::string_view FontCharacters() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123478"; }

std::vector<Geometry> TextStrokes(std::string_view text, Point origin, double unit, double halfWidth, double slant) {
    std::vector<Geometry> strokes;
    double x = origin.x;
    for (char c : text) {
        const GlyphPath* glyph = FindPath(c);
        if (glyph != nullptr) {
            for (const std::vector<Point>& line : Polylines(glyph->path)) {
                for (size_t i = 0; i + 1 < line.size(); ++i) {
                    const auto place = [&](Point p) {
                        const double y = origin.y + p.y * unit;
                        // The lean is measured from the baseline, which stays put: with unit 2 and
                        // slant 0.25 the cap line moves 3 pixels right.
                        return Point{x + p.x * unit + slant * (origin.y + 6 * unit - y), y};
                    };
                    strokes.push_back(CapsuleOf(place(line[i]), place(line[i + 1]), halfWidth));
                }
            }
        }
        // Advances for unknown characters too, which is what makes a space.
        x += kGlyphAdvanceUnits * unit;
    }
    return strokes;
}

}  // namespace morvinta::quality
