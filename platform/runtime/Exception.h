// The one error type of the platform layers. Its message is bytes in the system's text encoding
// (Big5): messages quote field labels, bill numbers and server texts as they are.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::runtime_error {
public:
    explicit Exception(std::string message) : std::runtime_error(message), message_(std::move(message)) {}
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// The message as the error dialogs show it: a full stop added when the last character sorts
// after the full stop (so "x)" and "x!" stay, "x" and "x9" get one). Empty stays empty.
std::string withFullStop(const std::string& message);
// The message as the fatal-error box shows it: a full stop added unless it ends with one.
std::string withFinalFullStop(const std::string& message);

}  // namespace rtl
