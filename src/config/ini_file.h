#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnwick {

// An INI file read and written key by key, with nothing held between accesses:
// - readString: the stored value, or `defaultValue` when the file, the section or the key is
//   missing; blanks (spaces, tabs) at both ends of the value are not part of it; at most 2047
//   bytes come back, and a value that is valid UTF-8 is cut before a character that does not fit
//   whole; never fails;
// - writeString: stores the value at once; replaces an existing key's value where it stands
//   (a key whose value reads back as the given one already keeps its line as it is),
//   adds a missing key at the end of its section and a missing section after the others, and
//   leaves every other byte of the file as it was; the file is replaced atomically; on failure
//   throws std::runtime_error("Unable to write to <full path>").
// Section and key names match without regard to ASCII case and to the blanks around them; a
// changed value replaces everything after its key's "=" up to the line end. Values are bytes,
// stored verbatim.
class IniFile {
  public:
    explicit IniFile(std::filesystem::path path);

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    void writeString(const std::string& section, const std::string& key, const std::string& value);

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The rules of IniFile on the text of an INI file held in memory:
// the value of a key as readString gives it, nothing when the section or the key is missing;
std::optional<std::string> readIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);
// the text as writeString leaves the file; false, with the text unchanged, for a value that
// holds a line break (CR or LF), which writeString refuses.
bool writeIniValue(std::string& text, std::string_view section, std::string_view key,
                   std::string_view value);

}  // namespace tarnwick
