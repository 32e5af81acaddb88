#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "conversion/log_creation.h"
#include "web/status_file.h"

namespace tarnwick {

// The local files of a live publish, made from the ADIF file as it stands: the LOG file, the 36
// TXT files in the local directory, prefiksy.txt and stan.json, byte for byte as LOG creation,
// the split and web/published_files.h make them.
//
// When the ADIF file is the one converted last time and has only grown since (its bytes of then
// unchanged, proven by their XXH3 hash), that conversion ended after a complete record, and the
// files it made still stand as it left them, only the bytes appended are converted: their LOG
// lines appended to the LOG file, their TXT lines to the TXT files, the index and the status
// brought up to date. Anything else converts the whole file again.
class LiveConversion {
  public:
    LiveConversion(std::string adifPath, std::filesystem::path localDir);
    ~LiveConversion();
    LiveConversion(const LiveConversion&) = delete;
    LiveConversion& operator=(const LiveConversion&) = delete;

    struct Result {
        LogCreationResult created;  // as createLogFile tells it; the files are made when Created
        LogStatus status;           // the state written to stan.json
        bool appended = false;      // only the bytes appended were converted
    };
    // Throws as LOG creation and the split do (a file error naming the file); the next update
    // then converts the whole file.
    Result update();

  private:
    struct Converted;  // what the last conversion left, for the next one to go on from

    std::unique_ptr<Converted> convertWhole(Result& result);
    // False when the bytes converted last time are not the start of the file as it stands.
    bool convertAppended(Result& result, Converted& last);
    // The stamps of the files made, as they stand now.
    void noteFilesMade(Converted& converted) const;
    bool filesAsMade(const Converted& converted) const;

    std::string adifPath_;
    std::filesystem::path localDir_;
    std::unique_ptr<Converted> last_;
};

}  // namespace tarnwick
