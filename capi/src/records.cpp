/*
 * Translates between the records a C caller fills and the values, settings and format the kit
 * works with. A record's minor version decides which settings fields exist: ReadValues and
 * WriteValues reach them through FieldOf, which gives null for a field newer than the record.
 * ToKitSettings and FromKitSettings carry the values to and from the kit. Formats go one way,
 * through ToKitFormat, which stops at the first broken rule with a code and a text. Settings need
 * KnownVersion checked by the caller beforehand, while ToKitFormat checks the version itself.
 */
#include "records.h"

#include <cstring>

#include "morvinta/kit/stream.h"

namespace morvinta::capi {
namespace {

namespace sc = morvinta::schema;

static_assert(sc::kSettingCount == MORVINTA_SETTING_COUNT, "the header numbers every setting of the table");
// The loops below use one index for the table, for kFields and for Values, and callers use the
// header's numbers for the same settings, so a renumbering on either side has to stop the build.
static_assert(int{MORVINTA_SETTING_THRESHOLD_A} == static_cast<int>(sc::SettingId::ThresholdA) &&
                  int{MORVINTA_SETTING_THRESHOLD_B} == static_cast<int>(sc::SettingId::ThresholdB) &&
                  int{MORVINTA_SETTING_ANGLE_MASK} == static_cast<int>(sc::SettingId::AngleMask) &&
                  int{MORVINTA_SETTING_STRENGTH} == static_cast<int>(sc::SettingId::Strength) &&
                  int{MORVINTA_SETTING_PASSES} == static_cast<int>(sc::SettingId::Passes) &&
                  int{MORVINTA_SETTING_SHOW_EDGES} == static_cast<int>(sc::SettingId::ShowEdges) &&
                  int{MORVINTA_SETTING_LINK_THRESHOLDS} == static_cast<int>(sc::SettingId::LinkThresholds) &&
                  int{MORVINTA_SETTING_METHOD} == static_cast<int>(sc::SettingId::Method) &&
                  int{MORVINTA_SETTING_EDGE_THRESHOLD} == static_cast<int>(sc::SettingId::EdgeThreshold) &&
                  int{MORVINTA_SETTING_REACH} == static_cast<int>(sc::SettingId::Reach) &&
                  int{MORVINTA_SETTING_DETAIL} == static_cast<int>(sc::SettingId::Detail),
              "the header's numbers are the table's ids");

// Each setting's field in the record and the API minor that added it: a
// setting added to the table later gets a field at the end of the record
// and a row here with the new minor.
struct Field {
    // A pointer to member lets one loop reach each setting's field by its index.
    int morvinta_settings::*member;
    unsigned sinceMinor;
};
// The rows stand in the order of the setting ids, since FieldOf indexes by id. Two rows swapped
// would still compile and would quietly exchange two settings.
constexpr Field kFields[sc::kSettingCount] = {
    {&morvinta_settings::threshold_a, 0}, {&morvinta_settings::threshold_b, 0}, {&morvinta_settings::angle_mask, 0},
    {&morvinta_settings::strength, 0},    {&morvinta_settings::passes, 0},      {&morvinta_settings::show_edges, 0},
    {&morvinta_settings::link_thresholds, 0}, {&morvinta_settings::method, 2},
    {&morvinta_settings::edge_threshold, 2},  {&morvinta_settings::reach, 2},
    {&morvinta_settings::detail, 3},
};

}  // namespace

// The minor sits in the low 8 bits and the major above them: 0x0102 is major 1, minor 2.
unsigned MinorOf(unsigned version) { return version & 0xFFu; }

// Older minors of the same major are accepted, because their missing fields take defaults. A newer
// minor is refused, as its record may carry fields this library would ignore.
bool KnownVersion(unsigned version) {
    return (version >> 8) == MORVINTA_API_VERSION_MAJOR && MinorOf(version) <= MORVINTA_API_VERSION_MINOR;
}

Values DefaultValues() {
    Values values{};
    for (int32_t i = 0; i < sc::kSettingCount; ++i) values.of[i] = sc::kSettingTable[i].byDefault;
    return values;
}

// Null means either no such setting or one newer than the record: with a record of minor 1,
// setting 7 (method, since minor 2) gives null. Following the pointer anyway would read past the
// end of the caller's shorter record.
const int* FieldOf(const morvinta_settings& settings, int setting) {
    if (setting < 0 || setting >= sc::kSettingCount) return nullptr;
    const Field& field = kFields[setting];
    if (MinorOf(settings.version) < field.sinceMinor) return nullptr;
    return &(settings.*field.member);
}

int* FieldOf(morvinta_settings& settings, int setting) {
    // Casting const away is allowed here, because the record came in as a non-const reference.
    return const_cast<int*>(FieldOf(static_cast<const morvinta_settings&>(settings), setting));
}

// Starts from the defaults, so a setting the record is too old to hold behaves as if left alone.
// The values are not checked for range; FirstOutOfRange does that.
Values ReadValues(const morvinta_settings& settings) {
    Values values = DefaultValues();
    for (int32_t i = 0; i < sc::kSettingCount; ++i) {
        if (const int* field = FieldOf(settings, i)) values.of[i] = *field;
    }
    return values;
}

void WriteValues(const Values& values, morvinta_settings& settings) {
    for (int32_t i = 0; i < sc::kSettingCount; ++i) {
        // Values without a field in the caller's version are dropped silently, and the record's
        // version stays as it was.
        if (int* field = FieldOf(settings, i)) *field = values.of[i];
    }
}

// Returns the setting's index. Index 0 is a real finding, so callers test for >= 0 and not for
// truth.
int FirstOutOfRange(const Values& values) {
    for (int32_t i = 0; i < sc::kSettingCount; ++i) {
        if (!sc::InRange(sc::kSettingTable[i], values.of[i])) return i;
    }
    return -1;
}

kit::Settings ToKitSettings(const Values& v) {
    using Id = sc::SettingId;
    auto at = [&](Id id) { return v.of[static_cast<int32_t>(id)]; };
    // Filled by position, so the order has to follow the members of kit::Settings; most are plain
    // integers, and a swapped pair would go unnoticed. Any nonzero flag becomes true.
    return kit::Settings{at(Id::ThresholdA), at(Id::ThresholdB),    at(Id::AngleMask),
                         at(Id::Strength),   at(Id::Passes),        at(Id::ShowEdges) != 0,
                         at(Id::LinkThresholds) != 0, at(Id::Method), at(Id::EdgeThreshold),
                         at(Id::Reach),      at(Id::Detail)};
}

// The way back from ToKitSettings. A preset passes through both, so a setting left out of either
// would lose its value there and spoil the comparison that finds a matching preset.
Values FromKitSettings(const kit::Settings& s) {
    using Id = sc::SettingId;
    Values v{};
    v.of[static_cast<int32_t>(Id::ThresholdA)] = s.thresholdA;
    v.of[static_cast<int32_t>(Id::ThresholdB)] = s.thresholdB;
    v.of[static_cast<int32_t>(Id::AngleMask)] = s.angleMask;
    v.of[static_cast<int32_t>(Id::Strength)] = s.strength;
    v.of[static_cast<int32_t>(Id::Passes)] = s.passCount;
    v.of[static_cast<int32_t>(Id::ShowEdges)] = s.showEdges ? 1 : 0;
    v.of[static_cast<int32_t>(Id::LinkThresholds)] = s.linkThresholds ? 1 : 0;
    v.of[static_cast<int32_t>(Id::Method)] = s.method;
    v.of[static_cast<int32_t>(Id::EdgeThreshold)] = s.edgeThreshold;
    v.of[static_cast<int32_t>(Id::Reach)] = s.reach;
    v.of[static_cast<int32_t>(Id::Detail)] = s.detail;
    return v;
}

int LayoutNumber(const morvinta_layout& layout) {
    // A C caller may store any int in the field; read as an int, it is no
    // enumeration value out of range.
    static_assert(sizeof(morvinta_layout) == sizeof(int), "a C enumeration is an int");
    int number = 0;
    std::memcpy(&number, &layout, sizeof number);
    return number;
}

bool HasAlphaPlane(int layout) {
    return layout == MORVINTA_YUVA420 || layout == MORVINTA_YUVA422 || layout == MORVINTA_YUVA444;
}

int KitLayoutNumber(int layout) {
    // The YUVA layouts are the kit's planar ones; their alpha plane passes
    // through here, beside the kit.
    if (layout == MORVINTA_YUVA420) return MORVINTA_YUV420;
    if (layout == MORVINTA_YUVA422) return MORVINTA_YUV422;
    if (layout == MORVINTA_YUVA444) return MORVINTA_YUV444;
    // The other layouts have the same number in the kit, which the assertion in ToKitFormat holds
    // to.
    return layout;
}

// Goes from the version to the single fields, then to the kit's own rules and last to the size.
// `out` is written only on success, so a refusal leaves it as it was; `*problem`, when asked for,
// gets the text or null.
int ToKitFormat(const morvinta_format& format, kit::ImageFormat& out, const char** problem) {
    static_assert(MORVINTA_BGRA == static_cast<int>(kit::Layout::Bgra) &&
                      MORVINTA_BGRX == static_cast<int>(kit::Layout::Bgrx) &&
                      MORVINTA_YUY2 == static_cast<int>(kit::Layout::Yuy2) &&
                      MORVINTA_UYVY == static_cast<int>(kit::Layout::Uyvy) &&
                      MORVINTA_YVYU == static_cast<int>(kit::Layout::Yvyu) && MORVINTA_YVYU + 1 == kit::kLayoutCount,
                  "the header's layouts up to YVYU are the kit's");
    const char* ignored = nullptr;
    // Bound to the caller's pointer or to the local one, so the code below can set it without
    // testing for null.
    const char*& why = problem != nullptr ? *problem : ignored;
    auto refuse = [&](const char* text, int code = MORVINTA_ERROR_BAD_FORMAT) {
        why = text;
        return code;
    };
    if (!KnownVersion(format.version)) {
        return refuse("version: not a version of this library's API; fill the record with morvinta_format_default",
                      MORVINTA_ERROR_BAD_VERSION);
    }
    const int layout = LayoutNumber(format.layout);
    // Relies on gray being the lowest layout number and YUVA444 the highest; later numbers would
    // be refused here.
    if (layout < MORVINTA_GRAY || layout > MORVINTA_YUVA444) return refuse("layout: not one of morvinta_layout");
    // The field is read only when the record is new enough to have it.
    const int sampleType = MinorOf(format.version) >= 1 ? format.sample_type : MORVINTA_SAMPLE_INTEGER;
    if (sampleType != MORVINTA_SAMPLE_INTEGER && sampleType != MORVINTA_SAMPLE_FLOAT) {
        return refuse("sample_type: not one of morvinta_sample_type");
    }
    const bool floats = sampleType == MORVINTA_SAMPLE_FLOAT;
    // BGRA and BGRX are named one by one because their numbers come after the planar layouts.
    // Packed YUV such as YUY2 counts as not interleaved here, so it falls under the YUV rules for
    // depth and shift.
    const bool interleaved = layout <= MORVINTA_RGBA || layout == MORVINTA_BGRA || layout == MORVINTA_BGRX;
    if (format.width < 1) return refuse("width: must be at least 1");
    if (format.height < 1) return refuse("height: must be at least 1");
    if (format.full_range != 0 && format.full_range != 1) return refuse("full_range: must be 0 or 1");
    // The comparison shuts out BGRA and BGRX as well, since their numbers lie above RGBA.
    if (floats && layout > MORVINTA_RGBA) {
        return refuse("sample_type: float samples come in MORVINTA_GRAY, _GRAY_ALPHA, _RGB and _RGBA only");
    }
    if (floats && format.bit_depth != 32) return refuse("bit_depth: float samples have 32 bits");
    // Checked here, before anything adds them up.
    if (!floats && interleaved && (format.bit_depth < 1 || format.bit_depth > 16)) {
        return refuse("bit_depth: the RGB and gray layouts take 1 to 16 bits (32 for float samples)");
    }
    if (!interleaved && (format.bit_depth < 8 || format.bit_depth > 16)) {
        return refuse("bit_depth: the YUV layouts take 8 to 16 bits");
    }
    if (format.sample_shift < 0) return refuse("sample_shift: a value cannot sit below bit 0");
    if (interleaved && format.sample_shift != 0) {
        return refuse("sample_shift: must be 0 for the RGB and gray layouts (only YUV samples sit above bit 0)");
    }
    if (!floats && format.bit_depth + format.sample_shift > 16) {
        return refuse("sample_shift: bit_depth + sample_shift must be at most 16, to fit a 16-bit word");
    }
    // The sample size follows from the highest bit in use: 8 bits unshifted fit 1 byte, while 10
    // bits, or 8 bits shifted up by 2, reach past bit 8 and take 2. Float samples take 4.
    kit::ImageFormat converted{static_cast<kit::Layout>(KitLayoutNumber(layout)),
                               format.width,
                               format.height,
                               format.bit_depth,
                               floats ? 4 : (format.bit_depth + format.sample_shift > 8 ? 2 : 1),
                               format.full_range == 1,
                               format.sample_shift};
    converted.floatSamples = floats;
    // Comes after the checks above, so the kit sees only formats whose fields are already in
    // range, and its text is handed on as the reason.
    if (const char* kitProblem = kit::FormatProblem(converted)) return refuse(kitProblem);
    // Multiplied in 64 bits, because two accepted sides can exceed an int: 65536 x 65536 is 2^32.
    if (int64_t{format.width} * format.height > kit::kMaxFramePixels) {
        return refuse("width, height: more than 2^28 pixels (16384 x 16384); filter the picture in parts",
                      MORVINTA_ERROR_TOO_LARGE);
    }
    out = converted;
    why = nullptr;
    return MORVINTA_OK;
}

}  // namespace morvinta::capi
