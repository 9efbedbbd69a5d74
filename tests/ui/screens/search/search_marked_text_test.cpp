/*
 * Checks how a query is reduced to a needle, and how the matches of that needle are wrapped in
 * bold, coloured markup while the remaining text is escaped.
 */
#include "screens/search/day_search.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

struct MarkCase {
    const char* text;
    const char* query;
    const char* marked;
};

class MarkedTextTest : public ::testing::TestWithParam<MarkCase> {};

// An empty result means that nothing matched; the plain text is not handed back.
TEST_P(MarkedTextTest, MarksEveryMatchInTheTextsOwnLettersAndEscapesTheRest) {
    const QString needle = DaySearch::needleOf(QString::fromUtf8(GetParam().query));
    EXPECT_EQ(markedText(QString::fromUtf8(GetParam().text), needle, "red").toStdString(),
              GetParam().marked);
}

// Matches do not overlap: in "aaa" the needle "aa" takes the first two letters and leaves the
// third. U+10428 is the small form of U+10400, and each takes two UTF-16 units, so a mark must
// enclose both.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkedTextTest,
    ::testing::Values(
        MarkCase{"Launch", "", ""}, MarkCase{"Launch", "x", ""},
        MarkCase{"Launch", "LAUN", "<b><font color=\"red\">Laun</font></b>ch"},
        MarkCase{"banana", "an",
                 "b<b><font color=\"red\">an</font></b><b><font color=\"red\">an</font></b>a"},
        MarkCase{"aaa", "aa", "<b><font color=\"red\">aa</font></b>a"},
        MarkCase{"妈妈的生日", "生日", "妈妈的<b><font color=\"red\">生日</font></b>"},
        MarkCase{"CAFÉ au lait", " café ", "<b><font color=\"red\">CAFÉ</font></b> au lait"},
        // User text is never read as markup.
        MarkCase{"<b>x</b> & y", "x",
                 "&lt;b&gt;<b><font color=\"red\">x</font></b>&lt;/b&gt; &amp; y"},
        // Outside the basic plane.
        MarkCase{"\U00010400\U00010401", "\U00010428",
                 "<b><font color=\"red\">\U00010400</font></b>\U00010401"}));

TEST(DaySearchTest, ANeedleIsTrimmedOfUnicodeBlanksAndFolded) {
    EXPECT_EQ(DaySearch::needleOf(QString::fromUtf8("\u3000 ŁÓDŹ\t")), QString::fromUtf8("łódź"));
    EXPECT_EQ(DaySearch::needleOf("   "), "");
}

} // namespace
} // namespace norva
