// The generator's own rules: templates, quoting and the 0-to-1 values the
// editors' files carry. What it writes for each host is read back by that
// host's tests.
#include <gtest/gtest.h>

#include <string>

#include "formats.h"
#include "text.h"

namespace morvinta::schema::generate {
namespace {

TEST(GenerateTemplate, FillsMarkersAndKeepsOtherAtSigns) {
    const Pieces pieces{{"ROWS", "a\nb"}, {"IDS", "x, y"}};
    std::string problem;
    EXPECT_EQ(FillTemplate("[@IDS@]\n@ROWS@\nmail me@home or @media (width) @@", pieces, problem),
              "[x, y]\na\nb\nmail me@home or @media (width) @@");
    EXPECT_EQ(problem, "");
    EXPECT_EQ(FillTemplate("no markers", pieces, problem), "no markers");

    EXPECT_EQ(FillTemplate("before @ROWS@ @MISSING@ after", pieces, problem), "");
    EXPECT_NE(problem.find("@MISSING@"), std::string::npos) << problem;
}

TEST(GenerateText, QuotesForEachLanguage) {
    EXPECT_EQ(JsQuoted("the filter's \\ own"), "'the filter\\'s \\\\ own'");
    EXPECT_EQ(DoubleQuoted("say \"hi\"\n"), "\"say \\\"hi\\\"\\u000a\"");
    EXPECT_EQ(XmlEscaped("a < b & \"c\" > d"), "a &lt; b &amp; &quot;c&quot; &gt; d");
    EXPECT_EQ(Sentence("gradient threshold"), "Gradient threshold");
    EXPECT_EQ(Sentence(""), "");
}

TEST(GenerateText, NamesAndFrei0rValuesOfTheTable) {
    const SettingRow& passes = Setting(SettingId::Passes);
    const SettingRow& angle = Setting(SettingId::AngleMask);
    EXPECT_EQ(CamelName(Setting(SettingId::LinkThresholds)), "linkThresholds");
    EXPECT_EQ(UpperName(Setting(SettingId::ThresholdA)), "THRESHOLD_A");
    EXPECT_EQ(LabelAndUnit(angle), "Angle mask (degrees)");
    EXPECT_EQ(LabelAndUnit(passes), "Passes");
    // (n - minimum) / (maximum - minimum), with nine significant digits.
    EXPECT_EQ(Frei0rValue(passes, passes.minimum), "0");
    EXPECT_EQ(Frei0rValue(passes, passes.maximum), "1");
    EXPECT_EQ(Frei0rValue(passes, 2), "0.142857143");
    EXPECT_EQ(Frei0rValue(angle, 8), "0.177777778");
}

}  // namespace
}  // namespace morvinta::schema::generate
