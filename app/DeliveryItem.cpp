#include "DeliveryItem.h"

#include "runtime/Exception.h"
#include "runtime/Format.h"
#include "runtime/NumberText.h"

namespace {

// The text before the first comma, removed from rest together with that comma; empty, and rest
// unchanged, when there is none.
std::string takeField(std::string_view& rest) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return {};
    std::string field(rest.substr(0, comma));
    rest.remove_prefix(comma + 1);
    return field;
}

}  // namespace

DeliveryItem SplitDeliveryItem(std::string_view item) {
    DeliveryItem unit;
    unit.receiver = takeField(item);
    unit.address = takeField(item);
    unit.percentText = item;
    return unit;
}

double ReadSharePercent(const std::string& text) {
    if (auto value = rtl::textToNumber(text)) return *value;
    throw rtl::Exception(rtl::format("'%s' is not a valid floating point value", text));
}
