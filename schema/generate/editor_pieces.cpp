// The settings as Kdenlive's effect description and Shotcut's filter panel
// list them. Both editors hand the frei0r plug-in 0-to-1 values, which it
// maps back over the setting's range: round(minimum + v (maximum - minimum)).
#include <cstring>
#include <string>

#include "formats.h"
#include "text.h"

namespace morvinta::schema::generate {
namespace {

// The one unit the editors show as a sign after the number.
const char* UnitSign(const SettingRow& row) { return std::strcmp(row.unit, "degrees") == 0 ? "\xc2\xb0" : ""; }

// frei0r addresses parameters by their index: the table's order.
std::string Property(const SettingRow& row) { return std::to_string(static_cast<int32_t>(row.id)); }

bool IsSlider(const SettingRow& row) { return row.kind == SettingKind::Slider; }

// Kdenlive holds a list's value as it holds any number, cut to six
// significant digits, and shows the entry whose value is that text: with
// more digits no entry would match and it would show the first. So a list's
// values and default are written with six, which the plug-in still reads
// back as the whole numbers they stand for (the editors' suite checks each).
constexpr int kKdenliveListDigits = 6;

// Kdenlive reads no offset: a slider that does not start at 0 would show the
// wrong numbers, so it is offered as a list of its whole numbers instead; a
// slider whose values are named is a list of its words.
std::string KdenliveParameter(const SettingRow& row) {
    const std::string words = "        <name>" + XmlEscaped(row.label) + "</name>\n        <comment>" +
                              XmlEscaped(row.details) + "</comment>\n    </parameter>\n";
    const std::string name = std::string("name=\"") + row.key + "\"";
    if (!IsSlider(row)) {
        return "    <parameter type=\"bool\" " + name + " default=\"" + std::to_string(row.byDefault) + "\">\n" + words;
    }
    if (row.minimum != 0 || row.choices != nullptr) {
        std::string values;
        std::string shown;
        const std::vector<std::string> named = ChoiceWords(row);
        for (int32_t n = row.minimum; n <= row.maximum; ++n) {
            values += (n == row.minimum ? "" : ";") + Frei0rValue(row, n, kKdenliveListDigits);
            shown += n == row.minimum ? "" : ",";
            const size_t at = static_cast<size_t>(n - row.minimum);
            shown += at < named.size() ? XmlEscaped(named[at].c_str()) : std::to_string(n);
        }
        return "    <parameter type=\"list\" " + name + " default=\"" +
               Frei0rValue(row, row.byDefault, kKdenliveListDigits) + "\" paramlist=\"" + values + "\">\n" +
               "        <paramlistdisplay>" + shown + "</paramlistdisplay>\n" + words;
    }
    const std::string fallback = " default=\"" + Frei0rValue(row, row.byDefault) + "\"";
    // Kdenlive shows the value times factor and hands MLT the value as it is.
    std::string sign = UnitSign(row);
    return "    <parameter type=\"animated\" " + name + fallback + " min=\"" + std::to_string(row.minimum) + "\" max=\"" +
           std::to_string(row.maximum) + "\" factor=\"" + std::to_string(row.maximum - row.minimum) + "\"" +
           (sign.empty() ? "" : " suffix=\"" + sign + "\"") + ">\n" + words;
}

// A count of a few steps jumps from one value to the next between
// keyframes rather than gliding along a curve.
bool GlidesBetweenKeyframes(const SettingRow& row) { return row.maximum - row.minimum > 8; }

// The tooltip of a control: the setting's details.
std::string HoverTip(const SettingRow& row) {
    return "            Shotcut.HoverTip {\n"
           "                text: qsTr(" + JsQuoted(row.details) + ")\n"
           "            }\n";
}

// A cell of the grid left empty.
const char* const kEmptyCell =
    "        Item {\n"
    "            width: 1\n"
    "        }\n";

// A named slider's words as a JavaScript list, value 0 the first: the
// tool's words, which are not translated.
std::string JsWords(const SettingRow& row) {
    std::string list = "[";
    for (const std::string& word : ChoiceWords(row)) list += (list.size() > 1 ? ", " : "") + JsQuoted(word.c_str());
    return list + "]";
}

// The control of a slider row: a slider with a spin box, or for a named
// slider a list of its words. Both hold the shown whole number as `value`,
// which the panel's functions read and set alike.
std::string ShotcutSliderControl(const SettingRow& row, const std::string& index, const std::string& slider) {
    if (row.choices != nullptr) {
        return "        Shotcut.ComboBox {\n"
               "            id: " + slider + "\n"
               "\n"
               "            property int value: Morvinta.sliders[" + index + "].initial\n"
               "\n"
               "            model: " + JsWords(row) + "\n"
               "            currentIndex: value\n"
               "            implicitWidth: 180\n"
               "            onActivated: value = index\n"
               "            onValueChanged: {\n"
               "                currentIndex = value;\n"
               "                sliderChanged(" + index + ");\n"
               "            }\n"
               "        }\n";
    }
    std::string sign = UnitSign(row);
    return "        Shotcut.SliderSpinner {\n"
           "            id: " + slider + "\n"
           "\n"
           "            minimumValue: Morvinta.sliders[" + index + "].minimum\n"
           "            maximumValue: Morvinta.sliders[" + index + "].maximum\n"
           "            stepSize: 1\n" +
           (sign.empty() ? "" : "            suffix: " + JsQuoted((" " + sign).c_str()) + "\n") +
           "            onValueChanged: sliderChanged(" + index + ")\n"
           "        }\n";
}

std::string ShotcutSliderRow(const SettingRow& row) {
    const std::string index = "Morvinta." + CamelName(row);
    const std::string slider = CamelName(row) + "Slider";
    return "        Label {\n"
           "            text: qsTr(" + JsQuoted(row.label) + ")\n"
           "            Layout.alignment: Qt.AlignRight\n"
           "\n" + HoverTip(row) +
           "        }\n"
           "\n" + ShotcutSliderControl(row, index, slider) +
           "\n"
           "        Shotcut.UndoButton {\n"
           "            onClicked: " + slider + ".value = Morvinta.sliders[" + index + "].initial\n"
           "        }\n"
           "\n"
           "        Shotcut.KeyframesButton {\n"
           "            id: " + CamelName(row) + "Keyframes\n"
           "\n"
           "            onToggled: keyframesToggled(" + index + ")\n"
           "        }\n";
}

// A checkbox in the second column, with empty cells in the first and last.
std::string ShotcutSwitchRow(const SettingRow& row) {
    const std::string entry = "Morvinta." + CamelName(row);
    const std::string box = CamelName(row) + "CheckBox";
    return std::string(kEmptyCell) +
           "\n"
           "        CheckBox {\n"
           "            id: " + box + "\n"
           "\n"
           "            text: qsTr(" + JsQuoted(row.label) + ")\n"
           "            onCheckedChanged: {\n"
           "                if (!blockUpdate)\n"
           "                    filter.set(" + entry + ".property, Morvinta.switchToFrei0r(checked));\n"
           "            }\n"
           "\n" + HoverTip(row) +
           "        }\n"
           "\n"
           "        Shotcut.UndoButton {\n"
           "            onClicked: " + box + ".checked = " + entry + ".initial\n"
           "        }\n"
           "\n" + kEmptyCell;
}

std::string ShotcutKeyframeParameter(const SettingRow& row) {
    return "            Parameter {\n"
           "                name: qsTr(" + JsQuoted(row.label) + ")\n"
           "                property: '" + Property(row) + "'\n"
           "                isCurve: " + (GlidesBetweenKeyframes(row) ? "true" : "false") + "\n"
           "                minimum: 0\n"
           "                maximum: 1\n"
           "            }";
}

// Items joined by `between`.
template <typename Item>
std::string Joined(bool sliders, const char* between, Item item) {
    std::string joined;
    for (const SettingRow& row : kSettingTable) {
        if (IsSlider(row) != sliders) continue;
        joined += (joined.empty() ? "" : between) + item(row);
    }
    return joined;
}

}  // namespace

Pieces EditorPieces() {
    Pieces pieces;
    std::string kdenlive;
    for (const SettingRow& row : kSettingTable) kdenlive += KdenliveParameter(row);
    pieces["KDENLIVE_PARAMETERS"] = kdenlive;

    // morvinta.js: the sliders with their ranges, their indexes by name, and
    // the switches.
    int32_t sliderCount = 0;
    for (const SettingRow& row : kSettingTable) sliderCount += IsSlider(row) ? 1 : 0;
    int32_t slider = 0;
    std::string sliders = "var sliders = [\n";
    std::string indexes = "var ";
    for (const SettingRow& row : kSettingTable) {
        if (!IsSlider(row)) continue;
        const std::string unit = row.unit[0] == '\0' ? "" : std::string(", ") + row.unit;
        sliders += std::string("    { property: '") + Property(row) + "', minimum: " + std::to_string(row.minimum) +
                   ", maximum: " + std::to_string(row.maximum) + ", initial: " + std::to_string(row.byDefault) +
                   (slider + 1 < sliderCount ? " },  // " : " }   // ") + row.key + unit + "\n";
        indexes += (slider == 0 ? "" : ", ") + CamelName(row) + " = " + std::to_string(slider);
        ++slider;
    }
    pieces["SHOTCUT_SLIDERS"] = sliders + "];";
    pieces["SHOTCUT_SLIDER_INDEXES"] = indexes + ";";
    std::string switches;
    for (const SettingRow& row : kSettingTable) {
        if (IsSlider(row)) continue;
        switches += "var " + CamelName(row) + " = { property: '" + Property(row) +
                    "', initial: " + (row.byDefault != 0 ? "true" : "false") + " };\n";
    }
    pieces["SHOTCUT_SWITCHES"] =
        switches + "var switches = [" + Joined(false, ", ", [](const SettingRow& row) { return CamelName(row); }) + "];";

    // meta_frei0r.qml: what the keyframes panel may animate.
    pieces["SHOTCUT_KEYFRAME_PROPERTIES"] =
        Joined(true, ", ", [](const SettingRow& row) { return "'" + Property(row) + "'"; });
    pieces["SHOTCUT_KEYFRAME_PARAMETERS"] = Joined(true, ",\n", ShotcutKeyframeParameter);

    // ui_frei0r.qml: a row of controls for each setting, and the controls'
    // ids in the order of morvinta.js.
    pieces["SHOTCUT_SLIDER_ROWS"] = Joined(true, "\n", ShotcutSliderRow);
    pieces["SHOTCUT_SWITCH_ROWS"] = Joined(false, "\n", ShotcutSwitchRow);
    pieces["SHOTCUT_SLIDER_CONTROLS"] =
        Joined(true, ", ", [](const SettingRow& row) { return CamelName(row) + "Slider"; });
    pieces["SHOTCUT_KEYFRAME_BUTTONS"] =
        Joined(true, ", ", [](const SettingRow& row) { return CamelName(row) + "Keyframes"; });
    pieces["SHOTCUT_SWITCH_CONTROLS"] =
        Joined(false, ", ", [](const SettingRow& row) { return CamelName(row) + "CheckBox"; });
    return pieces;
}

}  // namespace morvinta::schema::generate
