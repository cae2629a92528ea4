#include "cli/cli_args.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace somnexa::cli {

namespace {

bool isHelp(const std::string& word) { return word == "--help" || word == "-h"; }

}  // namespace

Args::Args(const std::vector<std::string>& words, const CommandOptions& options) {
    CLI::App app;
    // Unknown options are collected and refused below, by name.
    app.allow_extras(true);
    std::map<std::string, CLI::Option*> valued;
    std::set<std::string> names;
    const auto addValued = [&](const std::string& name) {
        names.insert("--" + name);
        valued[name] = app.add_option("--" + name)
                           ->type_size(1)
                           ->allow_extra_args(false)
                           ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    for (const auto& name : options.values) addValued(name);
    for (const auto& name : options.repeated) addValued(name);
    std::map<std::string, CLI::Option*> flags;
    for (const auto& name : options.flags) {
        names.insert("--" + name);
        flags[name] = app.add_flag("--" + name);
    }
    app.add_option("words", positional_);

    // CLI11 reads a word in brackets as a list ("[a,b]" gives a and b, "[]"
    // nothing). Such a word goes in under a stand-in that no command line can
    // hold (it begins with a NUL) and is put back after the parse.
    std::map<std::string, std::string> standIns;
    const auto restore = [&](std::string& word) {
        if (auto it = standIns.find(word); it != standIns.end()) word = it->second;
    };
    std::vector<std::string> reversed;
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        if (word->size() >= 2 && word->front() == '[' && word->back() == ']') {
            std::string standIn = std::string(1, '\0') + std::to_string(standIns.size());
            standIns[standIn] = *word;
            reversed.push_back(std::move(standIn));
        } else {
            reversed.push_back(*word);
        }
    }
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        throw HelpAsked{};
    } catch (const CLI::ArgumentMismatch&) {
        // The only mismatch an option of one value can meet: the line ends
        // where its value should be.
        throw UsageError("option " + (words.empty() ? std::string("?") : words.back()) + " needs a value");
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    for (std::string extra : app.remaining()) {
        restore(extra);
        throw UsageError("unknown option '" + extra + "'");
    }
    for (std::string& word : positional_) restore(word);

    for (const auto& [name, option] : valued) {
        std::vector<std::string> given = option->results();
        if (given.empty()) continue;
        for (std::string& v : given) restore(v);
        // "--out --pdf": the value is missing, the next option taken for it.
        for (const auto& v : given)
            if (names.count(v) || isHelp(v)) throw UsageError("option --" + name + " needs a value");
        const bool repeatable =
            std::find(options.repeated.begin(), options.repeated.end(), name) != options.repeated.end();
        if (given.size() > 1 && !repeatable) throw UsageError("option --" + name + " given more than once");
        options_[name] = given;
    }
    for (const auto& [name, flag] : flags) {
        if (flag->count() > 1) throw UsageError("option --" + name + " given more than once");
        if (flag->count() == 1) switches_.insert(name);
    }
}

bool Args::has(const std::string& name) const { return switches_.count(name) || options_.count(name); }

std::optional<std::string> Args::value(const std::string& name) const {
    auto it = options_.find(name);
    if (it == options_.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

std::vector<std::string> Args::values(const std::string& name) const {
    auto it = options_.find(name);
    return it == options_.end() ? std::vector<std::string>{} : it->second;
}

std::string Args::required(const std::string& name) {
    auto v = value(name);
    if (!v) {
        fail("missing option --" + name);
        return {};
    }
    return *v;
}

std::optional<long long> Args::integer(const std::string& name) {
    auto v = value(name);
    if (!v) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    // Decimal, leading zeros included (a session "010" is 10, not octal 8);
    // "0x" for the hexadecimal flash addresses.
    const bool hex = v->size() > 2 && (*v)[0] == '0' && ((*v)[1] == 'x' || (*v)[1] == 'X');
    const long long n = std::strtoll(v->c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
    if (errno != 0 || end == v->c_str() + (hex ? 2 : 0) || *end != '\0') {
        fail("option --" + name + " needs a number, not '" + *v + "'");
        return std::nullopt;
    }
    return n;
}

}  // namespace somnexa::cli
