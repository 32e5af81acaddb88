#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>

#include "base/file_watch.h"
#include "sources/received_qso.h"

namespace tarnwick {

// The station's ADIF file as the log of the QSOs received: a new QSO is appended as one record
// on a line of its own (the file made with a header when missing) and is on the disk when
// apply() returns; an edit or a delete rewrites the file whole (a new file renamed over it)
// with that one record changed or gone and every other byte as it was. A QSO announced again
// (the same call, band, mode and start minute as a record in the file) is recorded once.
// Only the keys of the records are kept in memory; a file changed by someone else is read
// again before the next QSO.
class QsoLog {
  public:
    enum class Outcome {
        Recorded,   // a new QSO appended
        Duplicate,  // announced before: nothing written
        Replaced,   // the edited QSO's record changed
        Added,      // an edited QSO whose record the file lacks, appended as a new one
        Deleted,    // the deleted QSO's record removed
        NotFound,   // an edit or delete of a record the file lacks (an edit that is a
                    // duplicate of one there): nothing written
    };

    struct Applied {
        Outcome outcome = Outcome::Recorded;
        std::string summary;  // the QSO as qsoSummary() names it (a deleted one as it was)
    };

    explicit QsoLog(std::filesystem::path adifFile);

    // Records what a logger announced. Throws a file error (std::runtime_error) when the file
    // cannot be read or written; the file is then as it was, but for an append cut short by a
    // full disk.
    Applied apply(const ReceivedQso& qso);

    // One record of ADIF: "<CALL:5>DL1AB <BAND:3>20m ... <EOR>", without a line end.
    static std::string recordText(const std::vector<AdifField>& fields);

  private:
    // Reads the keys of the file's records again when the file is not as last seen.
    void index();
    void indexBytes(std::string_view bytes);
    void append(const std::vector<AdifField>& fields, const std::string& key);
    Applied rewrite(const ReceivedQso& qso);

    std::filesystem::path file_;
    std::unordered_set<std::uint64_t> keys_;  // hashes of the records' duplicate keys
    std::optional<FileSignature> indexed_;    // the file as its keys were read
};

// The words that tell what a QSO received did to the log ("Odebrano QSO: "), before its summary.
const char* outcomeText(QsoLog::Outcome outcome);

}  // namespace tarnwick
