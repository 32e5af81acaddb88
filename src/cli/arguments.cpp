/*
 * Turns a command's argument list into operands and option values, checked against the command's
 * option table. parseArguments reads the whole line first and judges it afterwards, so a request
 * for help or the version wins over any usage error. Commands then look values up by option name,
 * and parseNumber reads those that are numbers.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <charconv>

namespace tarnwick::cli {

// The pointer leads into values, so adding to values may invalidate it.
const std::string* Arguments::find(std::string_view name) const {
    for (const auto& [key, value] : values) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

const std::string& Arguments::get(std::string_view name) const {
    static const std::string none;
    const std::string* value = find(name);
    return value != nullptr ? *value : none;
}

Arguments parseArguments(std::string_view operand, const std::vector<OptionSpec>& options,
                         const std::vector<std::string>& args) {
    Arguments parsed;
    std::string error;  // the first one; the rest of the line is still read for --help
    const auto fail = [&](std::string text) {
        if (error.empty()) {
            error = std::move(text);
        }
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else {
            const std::size_t equals = arg.find('=');
            // Without "=" the position is npos, and substr returns the whole argument.
            std::string name = arg.substr(0, equals);  // messages name it, never its value
            const auto known = std::find_if(options.begin(), options.end(),
                                            [&](const OptionSpec& o) { return o.name == name; });
            const bool isSwitch = known != options.end() && known->valueName.empty();
            if (known == options.end()) {
                fail("unknown option " + name);
            } else if (isSwitch && equals != std::string::npos) {
                fail(name + " takes no value");
            } else if (!isSwitch && equals == std::string::npos && i + 1 == args.size()) {
                fail(name + " needs a value");
            } else if (parsed.find(name) != nullptr) {
                fail(name + " given twice");
                // Skips the repeated option's separate value, which would otherwise be read as an
                // argument of its own. It exists, since a missing one was caught above.
                i += isSwitch || equals != std::string::npos ? 0 : 1;
            } else if (isSwitch) {
                parsed.values.emplace_back(std::move(name), std::string());
            } else {
                // The next argument is taken whatever it looks like: in "--adif --help", "--help"
                // is the value.
                std::string value =
                    equals != std::string::npos ? arg.substr(equals + 1) : args[++i];
                parsed.values.emplace_back(std::move(name), std::move(value));
            }
        }
    }
    // Returns before the checks below, so the operands and required options may be missing here.
    if (parsed.help || parsed.version) {
        return parsed;
    }
    if (!error.empty()) {
        throw UsageError(error);
    }
    if (operand.empty() && !parsed.operands.empty()) {
        throw UsageError("unexpected argument " + parsed.operands.front());
    }
    if (!operand.empty() && parsed.operands.size() != 1) {
        throw UsageError("expected one " + std::string(operand));
    }
    for (const OptionSpec& option : options) {
        if (option.required && parsed.find(option.name) == nullptr) {
            throw UsageError("missing " + std::string(option.name));
        }
    }
    return parsed;
}

std::optional<int> parseNumber(std::string_view text, int min, int max) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, number);
    // from_chars accepts a minus sign, so "-0" would pass as 0 without the explicit test. It takes
    // no plus sign or leading blank, and stop != end refuses trailing text such as "12x".
    if (text.empty() || text[0] == '-' || status != std::errc() || stop != end || number < min ||
        number > max) {
        return std::nullopt;
    }
    return number;
}

}  // namespace tarnwick::cli
