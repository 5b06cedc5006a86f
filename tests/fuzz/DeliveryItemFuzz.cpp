// The split of a delivery unit's item and the reading of its share. With two or more commas the
// three parts and two commas give back the item, with fewer the missing parts are empty, and
// the share is either the number that the number reading gives or the one failure it allows.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "Check.h"
#include "DeliveryItem.h"
#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/NumberText.h"

namespace {

bool noComma(const std::string& s) { return s.find(',') == std::string::npos; }

void checkSplit(std::string_view item) {
    const DeliveryItem unit = SplitDeliveryItem(item);
    const auto commas = std::count(item.begin(), item.end(), ',');
    if (commas >= 2) {
        FUZZ_CHECK(unit.receiver + "," + unit.address + "," + unit.percentText == item);
        FUZZ_CHECK(noComma(unit.receiver) && noComma(unit.address));
    } else if (commas == 1) {
        FUZZ_CHECK(unit.receiver + "," + unit.percentText == item);
        FUZZ_CHECK(unit.address.empty() && noComma(unit.receiver));
    } else {
        FUZZ_CHECK(unit.receiver.empty() && unit.address.empty() && unit.percentText == item);
    }
}

void checkShare(const std::string& text) {
    const auto number = rtl::textToNumber(text);
    try {
        const double percent = ReadSharePercent(text);
        FUZZ_CHECK(number && *number == percent);
    } catch (const rtl::Exception& e) {
        FUZZ_CHECK(!number);
        // The text quoted whole, or its start with an ellipsis when it is too long to show.
        const std::string tail = "' is not a valid floating point value";
        const std::string& message = e.message();
        FUZZ_CHECK(message == "'" + text + tail ||
                   (text.size() > rtl::kMaxQuotedChars && message.ends_with("..." + tail) &&
                    text.starts_with(message.substr(1, message.size() - 4 - tail.size()))));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view item(reinterpret_cast<const char*>(data), size);
    checkSplit(item);
    checkShare(SplitDeliveryItem(item).percentText);
    return 0;
}
