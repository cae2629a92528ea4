#pragma once
// The options of one somnexa-tool command, read with CLI11: positional words
// and "--name value" (or "--name=value") options or "--flag" switches, in any
// order. Each command declares what it takes; anything else is refused.

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace somnexa::cli {

// What a command takes, by option name without the leading "--".
struct CommandOptions {
    std::vector<std::string> values = {};    // one value, at most once
    std::vector<std::string> flags = {};     // switches, no value
    std::vector<std::string> repeated = {};  // one value each time, may come again
};

// A command line that cannot be read at all: an option the command does not
// know, one without its value, one given twice. what() is the one-line reason.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// --help or -h where an option may stand: the command's usage is the answer.
struct HelpAsked {};

class Args {
public:
    // Throws UsageError or HelpAsked (see above).
    Args(const std::vector<std::string>& words, const CommandOptions& options);

    const std::vector<std::string>& positional() const { return positional_; }
    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    // Every value given for a repeatable option, in order.
    std::vector<std::string> values(const std::string& name) const;
    // An option that must be present; records an error when missing.
    std::string required(const std::string& name);
    // Decimal, leading zeros included; hexadecimal after "0x". Records an
    // error for anything else.
    std::optional<long long> integer(const std::string& name);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    void fail(const std::string& message) {
        if (error_.empty()) error_ = message;
    }

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::vector<std::string>> options_;
    std::set<std::string> switches_;
    std::string error_;
};

}  // namespace somnexa::cli
