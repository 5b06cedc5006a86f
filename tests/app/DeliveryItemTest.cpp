// Splitting a delivery unit's item and reading its share percentage.
#include <gtest/gtest.h>

#include "DeliveryItem.h"
#include "ScopedEnv.h"
#include "runtime/Big5.h"
#include "runtime/Exception.h"

namespace {

// Splits items already converted to Big5 with SplitDeliveryItem and compares all three parts, then
// checks the numbers ReadSharePercent returns and the exact text of its errors under a chosen
// LC_ALL. The two functions are tested apart and chained once at the end, where the percent text a
// split leaves behind is read under a comma locale.
TEST(DeliveryItemSplit, TakesTheFirstTwoCommasAsSeparators) {
    struct Case {
        const char* item;
        const char* receiver;
        const char* address;
        const char* percent;
    };
    // The percent is whatever follows the last separator used: one comma leaves the address empty,
    // and no comma makes the whole item the percent. Blanks stay in all three parts.
    const Case cases[] = {
        {"王小明,台北市信義路,50", "王小明", "台北市信義路", "50"},
        {"王小明,台北市,信義路,50", "王小明", "台北市", "信義路,50"},
        {"王小明,50", "王小明", "", "50"},
        {"50", "", "", "50"},
        {",台北市,50", "", "台北市", "50"},
        {",,", "", "", ""},
        {"", "", "", ""},
        {" 王 , 台北 , 50 ", " 王 ", " 台北 ", " 50 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const DeliveryItem unit = SplitDeliveryItem(rtl::big5FromUtf8(c.item));
        EXPECT_EQ(unit.receiver, rtl::big5FromUtf8(c.receiver));
        EXPECT_EQ(unit.address, rtl::big5FromUtf8(c.address));
        EXPECT_EQ(unit.percentText, rtl::big5FromUtf8(c.percent));
    }
}

TEST(DeliveryItemSplit, ABig5TrailByteNeverSplits) {
    // Every Big5 trail byte lies in 0x40-0x7E or 0xA1-0xFE, so no character holds a 0x2C.
    const std::string receiver = rtl::big5FromUtf8("許功蓋");  // trail bytes 0x5C, 0x5C, 0x5C
    const DeliveryItem unit = SplitDeliveryItem(receiver + ",A,1");
    EXPECT_EQ(unit.receiver, receiver);
}

// Gives "(read)" when nothing is thrown, so a text that parses against expectation fails the
// string comparison.
std::string readFailure(const std::string& text) {
    try {
        ReadSharePercent(text);
    } catch (const rtl::Exception& e) {
        return e.message();
    }
    return "(read)";
}

TEST(SharePercent, ReadsANumberWithSpacesAroundAndNothingElse) {
    // The decimal separator follows the locale, so it is pinned before "33.5" is read.
    ScopedEnv dot("LC_ALL", "C");
    const std::pair<const char*, double> readable[] = {
        {"50", 50}, {" 33.5 ", 33.5}, {"-10", -10}, {"+1.5E1", 15}, {"0", 0}, {".5", 0.5}, {"1000", 1000},
        {"1e-999", 0},
    };
    for (const auto& [text, value] : readable) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadSharePercent(text), value);
    }
    // Blanks around a number are accepted but tabs are not, and 1e999 is refused although 1e-999
    // reads as 0.
    for (const char* text : {"", " ", "\t50", "50\t", "1,000", "50%", "fifty", "1.2.3", "50,3", "1e999"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readFailure(text), std::string("'") + text + "' is not a valid floating point value");
    }
}

TEST(SharePercent, FollowsTheRegionalDecimalSeparator) {
    ScopedEnv comma("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(ReadSharePercent("12,5"), 12.5);
    EXPECT_EQ(readFailure("12.5"), "'12.5' is not a valid floating point value");
    // Three commas in an item leave "信義路,50" or "2,5" behind: only the latter is a number here.
    EXPECT_EQ(ReadSharePercent(SplitDeliveryItem("A,B,2,5").percentText), 2.5);
}

}  // namespace
