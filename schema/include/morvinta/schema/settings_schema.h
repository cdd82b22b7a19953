// The filter's settings, described once. Every host and every text a user
// reads about a setting (the tool's options and man page, the C library's
// descriptions, plug-in parameters and properties, Python, the tuner, the
// editors' panels, the Windows module's descriptor) is derived from this table.
//
// Adding a setting: one row here (with the next SettingId), the kernel that
// uses it, and its tests. Hosts walk the table and take the new row up.
#ifndef MORVINTA_SCHEMA_SETTINGS_SCHEMA_H
#define MORVINTA_SCHEMA_SETTINGS_SCHEMA_H

#include <cstdint>
#include <string>
#include <vector>

namespace morvinta::schema {

// Stable ids, in the order of the C library's settings record. An id never
// changes meaning, so tables elsewhere may be indexed by it.
enum class SettingId : int32_t {
    ThresholdA = 0,
    ThresholdB = 1,
    AngleMask = 2,
    Strength = 3,
    Passes = 4,
    ShowEdges = 5,
    LinkThresholds = 6,
    Method = 7,
    EdgeThreshold = 8,
    Reach = 9,
    Detail = 10,
};
constexpr int32_t kSettingCount = 11;

enum class SettingKind : int32_t {
    Slider = 0,  // an integer in [minimum, maximum]
    Switch = 1,  // 0 (off) or 1 (on); minimum 0, maximum 1
};

// Where the Windows host keeps a setting: its slider or its checkbox array.
enum class HostControl : int32_t {
    Slider = 0,
    Checkbox = 1,
    None = 2,  // a setting the Windows host does not carry: it runs with the default
};

struct SettingRow {
    SettingId id;
    const char* key;          // "threshold-a": the tool's option without its dashes; plug-in keys
    const char* cName;        // "threshold_a": C and Python field, GEGL property
    const char* label;        // "Gradient threshold": what a panel shows beside the control
    const char* unit;         // "in 16 luma steps": shown after the label in brackets; "" for none
    const char* description;  // one line, as --help gives it
    const char* details;      // a paragraph for tooltips, dialogs and the man page
    SettingKind kind;
    int32_t minimum;
    int32_t maximum;
    int32_t byDefault;
    HostControl hostControl;  // the Windows host's control kind and index within it
    int32_t hostIndex;
    const char* hostLabel;    // the Windows host's label: Shift-JIS (code page 932) bytes
    // For a slider whose values are named ("smooth|reconstruct", value 0 the
    // first word): the words, which the tool also takes; null for a number.
    const char* choices = nullptr;
};

// A literal is split wherever a hex escape would otherwise swallow the letter
// after it. The readable text stands beside each host label.
inline constexpr SettingRow kSettingTable[kSettingCount] = {
    {SettingId::ThresholdA, "threshold-a", "threshold_a", "Gradient threshold", "in 16 luma steps",
     "gradient threshold of the edge test, in 16 luma steps; alone, sets both",
     "How steeply the brightness must change across a pixel, left to right and top to bottom taken together, "
     "for the pixel to be smoothed. Counted in steps of 16 on the filter's 0-4096 luma scale, which is roughly "
     "8-bit luma steps: 96 picks edges whose sides differ by about a third of the way from black to white. "
     "Lower it to smooth fainter edges.",
     SettingKind::Slider, 0, 256, 96, HostControl::Slider, 0, "\xe8\x87\x92\x6c" "A"},  // 閾値A
    {SettingId::ThresholdB, "threshold-b", "threshold_b", "Contrast threshold", "in 16 luma steps",
     "contrast threshold of the edge test, in 16 luma steps; alone, sets both",
     "How far the pixel itself must stand apart from its neighbours, in the same units: large on a hard edge, "
     "small inside a soft ramp. Raise it alone to keep soft shading and gradients as they are.",
     SettingKind::Slider, 0, 256, 96, HostControl::Slider, 1, "\xe8\x87\x92\x6c" "B"},  // 閾値B
    {SettingId::AngleMask, "angle-mask", "angle_mask", "Angle mask", "degrees",
     "degrees from horizontal and vertical within which edges are left alone; 0 off",
     "Edges that run within this many degrees of the horizontal or the vertical are left alone, so that "
     "straight lines along the rows and columns stay crisp. 0 turns the mask off; 45 leaves every pixel alone.",
     SettingKind::Slider, 0, 45, 8, HostControl::Slider, 2,
     "\x8a\x70\x93\x78\x83\x7d\x83\x58\x83\x4e"},  // 角度マスク
    {SettingId::Strength, "strength", "strength", "Strength", "out of 256",
     "weight of the four neighbours in the blend, out of 256",
     "How much of the four neighbours goes into a smoothed pixel, out of 256: 0 keeps the pixel, 128 gives it "
     "and its neighbours half each, 256 replaces it by their mean.",
     SettingKind::Slider, 0, 256, 128, HostControl::Slider, 3,
     "\x82\xda\x82\xa9\x82\xb5\x8b\xad\x82\xb3"},  // ぼかし強さ
    {SettingId::Passes, "passes", "passes", "Passes", "", "smoothing passes per frame",
     "How many times the smoothing runs, each time on the result of the one before. More passes smooth longer "
     "steps, and soften more.",
     SettingKind::Slider, 1, 8, 1, HostControl::Slider, 4, "\x8e\xc0\x8d\x73\x89\xf1\x90\x94"},  // 実行回数
    {SettingId::ShowEdges, "show-edges", "show_edges", "Show edges", "",
     "output the edge map instead of the smoothed picture",
     "Show the edge map instead of the smoothed picture: white where a pixel would be smoothed, black "
     "elsewhere. Use it to choose the thresholds.",
     SettingKind::Switch, 0, 1, 0, HostControl::Checkbox, 0,
     "\x83\x47\x83\x62\x83\x57\x95\x94\x95\xaa\x8a\x6d\x94\x46"},  // エッジ部分確認
    {SettingId::LinkThresholds, "link-thresholds", "link_thresholds", "Link thresholds", "",
     "a threshold set on its own sets the other one to the same value",
     "While on, a threshold set on its own sets the other one to the same value, as the morvinta tool does "
     "with a lone --threshold-a or --threshold-b; set both to keep them apart.",
     SettingKind::Switch, 0, 1, 1, HostControl::Checkbox, 1,
     "\xe8\x87\x92\x6c" "A" "\x82\xc6" "B" "\x82\xf0\x93\xaf\x8a\xfa"},  // 閾値AとBを同期
    // The rows below are the reconstruction method's; the Windows module
    // keeps the smoothing passes only.
    {SettingId::Method, "method", "method", "Method", "",
     "smooth: the smoothing passes; reconstruct: stair steps re-drawn as lines",
     "smooth runs the smoothing passes, which blend each edge pixel with its four neighbours. reconstruct finds "
     "the stair steps of aliased edges as runs along the rows and columns, follows each to its ends and re-draws "
     "it as the line it stands for, and takes the pixels of thin diagonal lines and corners part of the way to "
     "their neighbours; the stairs leave alone the edges of clean photographs (which are anti-aliased), straight "
     "edges and lines one pixel thick along the rows and columns. Then it softens fine detail that point sampling "
     "left as noise, thin lines among it, where the picture around it is aliased (see the fine detail; 0 turns "
     "that off). The thresholds, angle mask, strength and passes "
     "belong to smooth; the edge threshold, the reach and the fine detail to reconstruct.",
     SettingKind::Slider, 0, 1, 0, HostControl::None, -1, "", "smooth|reconstruct"},
    {SettingId::EdgeThreshold, "edge-threshold", "edge_threshold", "Edge threshold", "in 8-bit levels",
     "colour difference of an edge for reconstruct, in 8-bit levels of R, G or B",
     "For the reconstruct method: how far two neighbours' colours must differ, in the largest of their red, green "
     "and blue differences counted in 8-bit levels, for an edge to lie between them. Edges between colours of "
     "equal brightness count. Raise it to leave fainter edges alone.",
     SettingKind::Slider, 1, 255, 80, HostControl::None, -1, "", nullptr},
    {SettingId::Reach, "reach", "reach", "Reach", "pixels",
     "pixels a stair step is followed each way by reconstruct",
     "For the reconstruct method: how far, in pixels, a step of a stair is followed each way from a pixel to find "
     "its ends. Longer steps, those of edges nearer the horizontal or the vertical, are re-drawn whole with a "
     "longer reach; it costs time, and that many rows more read around each strip.",
     SettingKind::Slider, 1, 64, 16, HostControl::None, -1, "", nullptr},
    {SettingId::Detail, "detail", "detail", "Fine detail", "percent",
     "how much reconstruct softens fine detail that point sampling left as noise, in percent; 0 off",
     "For the reconstruct method: fine detail that a picture point-sampled from a larger one shows as noise "
     "(grass, gravel, hair, fabric) is softened, where the picture around it says it is aliased: its Laplacian "
     "outweighs its gradient, as it does in point-sampled detail and does not in a photograph taken through a "
     "lens. 100 takes all of it, 0 leaves fine detail alone. Lower it for clean photographs and film.",
     SettingKind::Slider, 0, 100, 100, HostControl::None, -1, "", nullptr},
};

constexpr const SettingRow& Setting(SettingId id) { return kSettingTable[static_cast<int32_t>(id)]; }

// Rows of one Windows control kind, counted; the index of the n-th such row.
constexpr int32_t HostControlCount(HostControl control) {
    int32_t count = 0;
    for (const SettingRow& row : kSettingTable) count += row.hostControl == control ? 1 : 0;
    return count;
}
constexpr const SettingRow& HostControlRow(HostControl control, int32_t index) {
    for (const SettingRow& row : kSettingTable) {
        if (row.hostControl == control && row.hostIndex == index) return row;
    }
    return kSettingTable[0];  // never reached for an index below HostControlCount
}

// The value brought into the row's range.
constexpr int32_t ClampToRange(const SettingRow& row, int32_t value) {
    return value < row.minimum ? row.minimum : (value > row.maximum ? row.maximum : value);
}
constexpr bool InRange(const SettingRow& row, int32_t value) {
    return value >= row.minimum && value <= row.maximum;
}

// The row whose key ("threshold-a") or C name ("threshold_a") this is, or null.
const SettingRow* FindSetting(const char* name);

// A named slider's words ("smooth|reconstruct" as "smooth", "reconstruct"),
// value 0 the first; none for a number or a switch.
std::vector<std::string> ChoiceWords(const SettingRow& row);

// "Gradient threshold (in 16 luma steps)": the label with its unit, if any.
// Written into `out` (NUL-terminated, cut to `size`); returns the full length.
int32_t LabelWithUnit(const SettingRow& row, char* out, int32_t size);

// "0 to 256" (or "0 or 1" for a switch), as error texts and help show a range.
int32_t RangeText(const SettingRow& row, char* out, int32_t size);

}  // namespace morvinta::schema

#endif  // MORVINTA_SCHEMA_SETTINGS_SCHEMA_H
