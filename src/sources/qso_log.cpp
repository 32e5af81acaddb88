/*
 * Applies received QSOs to an ADIF file and reports what became of each. A set of hashed duplicate
 * keys mirrors the file's records, and apply brings it up to date through index before anything
 * else. A logged QSO is then appended unless its key is known, while an edit or delete rewrites
 * the file around the record it matches. After a write the keys and the file's signature are
 * renewed together, so the file is read again only when its signature has changed since.
 */
#include "sources/qso_log.h"

#include <functional>
#include <stdexcept>

#include "base/atomic_file.h"
#include "base/file_io.h"
#include "sources/adif_scan.h"
#include "sources/messages.h"
#include "sources/qso_identity.h"
#include "tarnwick_version.h"

namespace tarnwick {

namespace {

// The hashes serve within one run; std::hash need not give the same values in the next, so they
// are not fit for storing.
std::uint64_t hashOf(const std::string& key) {
    return std::hash<std::string>{}(key);
}

std::string keyOf(const ReceivedQso& qso) {
    return duplicateKey([&](std::string_view name) { return qso.field(name); });
}

std::string summaryOf(const ReceivedQso& qso) {
    std::string summary = qsoSummary([&](std::string_view name) { return qso.field(name); });
    if (summary.empty()) {  // a delete that brings only its key
        ReceivedQso key;
        key.fields = qso.key;
        summary = qsoSummary([&](std::string_view name) { return key.field(name); });
    }
    return summary;
}

std::string keyOf(const ScannedRecord& record) {
    return duplicateKey([&](std::string_view name) { return record.field(name); });
}

std::string adifField(std::string_view name, std::string_view value) {
    // The length counts bytes, not characters, so a letter that takes two bytes in UTF-8 counts as
    // 2.
    return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// The line end the file uses (its last one), CR LF when it has none yet.
std::string_view lineEndOf(std::string_view fileEnd) {
    if (!fileEnd.empty() && fileEnd.back() == '\n') {
        return fileEnd.size() >= 2 && fileEnd[fileEnd.size() - 2] == '\r' ? "\r\n" : "\n";
    }
    return "\r\n";
}

// Whether every field of `key` has its value in the record.
bool matches(const ScannedRecord& record, const std::vector<AdifField>& key) {
    for (const AdifField& field : key) {
        if (!sameInAnyCase(record.field(field.name), field.value)) {
            return false;
        }
    }
    // An empty key passes the loop untested; without this check it would match every record, and a
    // delete would take the last one.
    return !key.empty();
}

}  // namespace

QsoLog::QsoLog(std::filesystem::path adifFile) : file_(std::move(adifFile)) {}

std::string QsoLog::recordText(const std::vector<AdifField>& fields) {
    std::string text;
    for (const AdifField& field : fields) {
        if (!field.value.empty()) {
            text += adifField(field.name, field.value) + " ";
        }
    }
    return text + "<EOR>";
}

void QsoLog::index() {
    // The signature is taken before the reading, so a change made meanwhile leaves an older
    // signature in `indexed_` and the next call reads again.
    const FileSignature now = fileSignature(file_);
    if (indexed_ && *indexed_ == now) {
        return;
    }
    keys_.clear();
    if (now.exists) {
        indexBytes(readWholeFile(file_));
    }
    indexed_ = now;
}

void QsoLog::indexBytes(std::string_view bytes) {
    keys_.clear();
    scanAdifRecords(bytes,
                    [&](const ScannedRecord& record) { keys_.insert(hashOf(keyOf(record))); });
}

QsoLog::Applied QsoLog::apply(const ReceivedQso& qso) {
    // Needed for both paths: the duplicate check here and the one in rewrite rely on `keys_`
    // matching the file.
    index();
    if (qso.kind == ReceivedQso::Kind::Logged) {
        const std::string key = keyOf(qso);
        if (keys_.count(hashOf(key)) != 0) {
            return {Outcome::Duplicate, summaryOf(qso)};
        }
        append(qso.fields, key);
        return {Outcome::Recorded, summaryOf(qso)};
    }
    return rewrite(qso);
}

void QsoLog::append(const std::vector<AdifField>& fields, const std::string& key) {
    std::string text;
    std::string_view lineEnd = "\r\n";
    if (isExistingFile(file_)) {
        // Two bytes show whether the last line is ended and whether by CR LF or LF.
        const std::string end = readFileEnd(file_, 2);
        lineEnd = lineEndOf(end);
        if (!end.empty() && end.back() != '\n') {
            text += lineEnd;  // the last line ends before the record begins
        }
    } else {
        text += std::string(kAdifHeaderText) + std::string(lineEnd) +
                adifField("ADIF_VER", "3.1.4") + " " + adifField("PROGRAMID", "Tarnwick") + " " +
                adifField("PROGRAMVERSION", kVersion) + " <EOH>" + std::string(lineEnd);
    }
    text += recordText(fields);
    text += lineEnd;
    appendToFileSynced(file_, text);
    // Follows the write, so an exception there does not leave the QSO marked as recorded. Adding
    // the one key and taking the new signature spares reading the whole file again.
    keys_.insert(hashOf(key));
    indexed_ = fileSignature(file_);
}

QsoLog::Applied QsoLog::rewrite(const ReceivedQso& qso) {
    const bool deleting = qso.kind == ReceivedQso::Kind::Deleted;
    // A missing file counts as an empty one: no record matches, so an edit is added and a delete
    // finds nothing.
    std::string bytes = isExistingFile(file_) ? readWholeFile(file_) : std::string();
    std::optional<ScannedRecord> found;
    std::string summary = summaryOf(qso);
    scanAdifRecords(bytes, [&](const ScannedRecord& record) {
        if (matches(record, qso.key)) {
            // Only the offsets are kept for use after the scan. A delete's summary is therefore
            // built here, from the record's own fields, as the message may bring no more than an
            // ID.
            found = ScannedRecord{record.begin, record.end, {}};  // the last one that matches
            if (deleting) {
                summary = qsoSummary([&](std::string_view name) { return record.field(name); });
            }
        }
    });
    if (!found) {
        const std::string key = keyOf(qso);
        // An edit without a matching record becomes a new one, unless the same QSO by call, band,
        // mode and minute is there already.
        if (deleting || keys_.count(hashOf(key)) != 0) {
            return {Outcome::NotFound, summary};
        }
        append(qso.fields, key);
        return {Outcome::Added, summary};
    }

    std::string replacement;
    // For an edit the span stops at the record, whose line end stays in place; a delete widens it
    // by 2 for CR LF, 1 for LF, or 0 at the end of the file.
    std::size_t end = found->end;
    if (deleting) {
        // The record's line end goes with it.
        end += bytes.compare(end, 2, "\r\n") == 0 ? 2 : bytes.compare(end, 1, "\n") == 0 ? 1 : 0;
    } else {
        // The edit keeps the key's fields that its record does not bring (N1MM's ID).
        std::vector<AdifField> fields = qso.fields;
        // Without these fields the rewritten record would lose its ID, and the next edit or delete
        // by that ID would not find it.
        for (const AdifField& keyField : qso.key) {
            if (qso.field(keyField.name).empty()) {
                fields.push_back(keyField);
            }
        }
        replacement = recordText(fields);
    }
    bytes.replace(found->begin, end - found->begin, replacement);
    if (!replaceFileContents(file_, bytes)) {
        throw std::runtime_error(kCannotWriteLog + utf8FromPath(file_));
    }
    // Built anew from the whole text because an edit can change the duplicate key, and another
    // record may share the old one, so its hash cannot simply be taken out.
    indexBytes(bytes);
    indexed_ = fileSignature(file_);
    return {deleting ? Outcome::Deleted : Outcome::Replaced, summary};
}

const char* outcomeText(QsoLog::Outcome outcome) {
    switch (outcome) {
        case QsoLog::Outcome::Recorded:
            return kQsoReceived;
        case QsoLog::Outcome::Duplicate:
            return kQsoRepeated;
        case QsoLog::Outcome::Replaced:
            return kQsoChanged;
        case QsoLog::Outcome::Added:
            return kQsoChangedAdded;
        case QsoLog::Outcome::Deleted:
            return kQsoDeleted;
        case QsoLog::Outcome::NotFound:
            return kQsoNotFound;
    }
    return kQsoReceived;
}

}  // namespace tarnwick
