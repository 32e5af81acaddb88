#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnwick::cli {

// Bad usage of tarnwick-cli: its text and the usage go to stderr, the exit code is 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An option of a command: one that takes a value, or a switch, which takes none.
struct OptionSpec {
    std::string_view name;       // "--adif"
    std::string_view valueName;  // "ADIF_PATH", as the usage shows it; empty for a switch
    bool required = false;
    std::string_view help = {};  // what it is for, in the command's own --help
};

// The arguments of one command as parsed: its operands and the values of its options.
struct Arguments {
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> values;  // option name, value ("": switch)
    bool help = false;                                        // --help or -h was given
    bool version = false;                                     // --version was given

    const std::string* find(std::string_view name) const;  // nullptr when not given
    const std::string& get(std::string_view name) const;   // "" when not given
};

// The rules of every command: "--" ends the options; "--help" (or "-h") and "--version" may
// stand anywhere; an option takes its value as "--name VALUE" or "--name=VALUE", a switch is
// given as "--name", each at most once; "-" and every argument not beginning with "-" are
// operands. Unless help or the version was asked for, throws UsageError for an unknown option, a
// missing value, a value given to a switch, an option given twice, the wrong number of operands
// (`operand` empty: none, else exactly one) or a required option left out.
Arguments parseArguments(std::string_view operand, const std::vector<OptionSpec>& options,
                         const std::vector<std::string>& args);

// The whole number that `text` spells in plain digits, when it lies in [min, max].
std::optional<int> parseNumber(std::string_view text, int min, int max);

}  // namespace tarnwick::cli
