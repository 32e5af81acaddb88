#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwick {

// Whether ADIF bytes end in a record still being written: after the last "<EOR>" (any case;
// after "<EOH>" or the start when there is none) a field's tag ("<" and a letter) stands
// without the end mark that would complete its record.
bool endsInUnfinishedRecord(std::string_view adifBytes);

// The same for the last 64 KiB of an ADIF file (a record is far shorter); false when the file
// cannot be read (the conversion then says why).
bool fileEndsInUnfinishedRecord(const std::filesystem::path& adifFile);

}  // namespace tarnwick
