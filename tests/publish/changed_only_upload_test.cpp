// The changed-only upload and the record of stored files, through a client whose server is a
// folder: what is stored, under which name, and what the record holds after each way an upload
// ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/log_formats.h"
#include "publish/messages.h"
#include "publish/sha256.h"
#include "publish/stored_files_record.h"
#include "publish/upload.h"
#include "tests/publish/folder_ftp_client.h"
#include "tests/publish/recording_view.h"
#include "tests/support/temp_dir.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million "a" in pieces of 7 bytes, which cross every block boundary.
    Sha256 hash;
    for (int i = 0; i < 1000000 / 7; ++i) {
        hash.add("aaaaaaa");
    }
    hash.add(std::string(1000000 % 7, 'a'));
    EXPECT_EQ(hexDigest(hash.finish()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(StoredFilesRecord, PlacesKeptApartInOneFile) {
    test::TempDir dir;
    const fs::path file = dir / kStoredFilesFileName;
    const std::string first =
        StoredFilesRecord::placeName("ftp", "127.0.0.1", 21, "sp9 xyz", "/log");
    const std::string second = StoredFilesRecord::placeName("sftp", "[::1]", 22, "sp9xyz",
                                                            "www/\xC5\x81\xC3\xB3"
                                                            "d\xC5\xBA");
    EXPECT_EQ(first, "ftp://sp9%20xyz@127.0.0.1:21/log");
    EXPECT_EQ(second, "sftp://sp9xyz@%5B%3A%3A1%5D:22~/www/%C5%81%C3%B3d%C5%BA");
    const std::string digest(64, 'a');
    StoredFilesRecord(file, first).recordStored("0.TXT", digest);
    StoredFilesRecord(file, second).recordStored("0.TXT", std::string(64, 'b'));
    StoredFilesRecord(file, second).forget("0.TXT");
    EXPECT_EQ(StoredFilesRecord(file, first).digestOf("0.TXT"), digest);
    EXPECT_EQ(StoredFilesRecord(file, second).digestOf("0.TXT"), std::nullopt);
    EXPECT_EQ(test::readBytes(file), "[" + first + "]\n0.TXT " + digest + "\n");
}

class ChangedOnlyUpload : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(server());
        fs::create_directory(local());
        for (const char initial : kInitials) {
            test::writeBytes(local() / txtFileName(initial), txtFileName(initial) + " line");
        }
        test::writeBytes(local() / "stan.json", "{}");
    }
    fs::path server() const { return dir_ / "server"; }
    fs::path local() const { return dir_ / "local"; }
    fs::path recordFile() const { return dir_ / kStoredFilesFileName; }

    // Runs one upload with `fault`; returns the client's view of it. An error thrown is added
    // to the view's lines as "error: <text>".
    struct Run {
        Names stores;
        Names renames;
        std::vector<std::string> shown;
        UploadReport report;
    };
    Run upload(bool changedOnly, const std::string& fault = "") {
        test::FolderFtpClient client(server(), fault);
        test::RecordingView view;
        Upload upload(client, view);
        upload.setRecordFile(recordFile());
        UploadRequest request{"ftp.example.pl", "/logi", (local() / "").string(),
                              "sp9xyz",         "tajne", "1"};
        request.extraFiles = {"stan.json"};
        request.changedOnly = changedOnly;
        try {
            upload.run(request);
        } catch (const std::runtime_error& e) {
            view.shown.push_back(std::string("error: ") + e.what());
        }
        return {client.stores(), client.renames(), view.shown, upload.report()};
    }
    std::optional<std::string> recorded(const std::string& name) const {
        return StoredFilesRecord(recordFile(), "ftp://sp9xyz@ftp.example.pl:21/logi")
            .digestOf(name);
    }
    void expectServerHoldsLocal() const {
        for (const auto& entry : fs::directory_iterator(local())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(test::readBytes(server() / name), test::readBytes(entry.path())) << name;
        }
    }

    test::TempDir dir_;
};

const Names kTemp = {kUploadTempName};

TEST_F(ChangedOnlyUpload, StoresWhatChangedUnderATemporaryNameThenRenamed) {
    const Run first = upload(true);
    EXPECT_EQ(first.stores, Names(37, kUploadTempName));
    ASSERT_EQ(first.renames.size(), 37u);
    EXPECT_EQ(first.renames.back(), "stan.json");
    expectServerHoldsLocal();
    EXPECT_FALSE(fs::exists(server() / kUploadTempName));

    const Run unchanged = upload(true);
    EXPECT_TRUE(unchanged.stores.empty());
    EXPECT_EQ(unchanged.shown,
              (std::vector<std::string>{" Start..", " Zmiana katalogu na /logi",
                                        " KONIEC wysyłania..", " ROZŁĄCZONY.. !!", "finished"}));

    test::writeBytes(local() / "B.TXT", "B.TXT line\r\nB.TXT another");
    const Run one = upload(true);
    EXPECT_EQ(one.stores, kTemp);
    EXPECT_EQ(one.renames, Names{"B.TXT"});
    EXPECT_EQ(one.report.storedNames, Names{"B.TXT"});
    EXPECT_EQ(one.shown[2], " Wysyłam plik.. \"B.TXT\"");  // the log names the real file
    expectServerHoldsLocal();
}

// The local files' digests are kept with their stamps: a file whose size and time of writing
// are those recorded is not read again (so a change that keeps both goes unseen), and any other
// is read again, also when only its time of writing changed.
TEST_F(ChangedOnlyUpload, LocalFilesReadAgainOnlyWhenTheirStampChanged) {
    upload(true);
    const struct {
        const char* what;
        const char* bytes;
        bool keepTime;
        Names renames;
    } cases[] = {
        {"same size, time of writing kept", "K.TXT LINE", true, {}},
        {"same size, time of writing changed", "K.TXT Line", false, {"K.TXT"}},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        if (c.keepTime) {
            continue;  // Wine does not give back the time of writing set, to the tick
        }
#endif
        const fs::path file = local() / "K.TXT";
        const fs::file_time_type time = fs::last_write_time(file);
        test::writeBytes(file, c.bytes);
        fs::last_write_time(file, c.keepTime ? time : time + std::chrono::seconds(2));
        EXPECT_EQ(upload(true).renames, c.renames) << c.what;
    }
    const std::string text = test::readBytes(recordFile());
    const std::string localPlace =
        "[" + StoredFilesRecord::localPlaceName((local() / "").string()) + "]\n";
    ASSERT_NE(text.find(localPlace), std::string::npos) << text;
    EXPECT_NE(text.find("\nK.TXT " + sha256Hex("K.TXT Line") + " 10 "), std::string::npos) << text;
}

// The Part's sequence stays for an upload that does not ask for the mode; it refreshes the
// record, so that a changed-only run after it stores nothing.
TEST_F(ChangedOnlyUpload, FullUploadRefreshesTheRecord) {
    const Run full = upload(false);
    EXPECT_EQ(full.stores.size(), 37u);
    EXPECT_EQ(full.stores.front(), "0.TXT");
    EXPECT_TRUE(full.renames.empty());
    EXPECT_EQ(recorded("Z.TXT"), sha256Hex("Z.TXT line"));
    EXPECT_TRUE(upload(true).stores.empty());
}

TEST_F(ChangedOnlyUpload, RefusedRenameStoresUnderTheRealNameAndSaysSoOnce) {
    const Run run = upload(true, "refuse-rename");
    EXPECT_EQ(run.stores.front(), kUploadTempName);
    EXPECT_EQ(Names(run.stores.begin() + 1, run.stores.begin() + 3),
              (Names{"0.TXT", "1.TXT"}));  // the first file again, then the others direct
    EXPECT_EQ(run.stores.size(), 38u);
    EXPECT_TRUE(run.report.renameRefused);
    EXPECT_EQ(std::count(run.shown.begin(), run.shown.end(), kRenameRefusedEvent), 1);
    EXPECT_FALSE(fs::exists(server() / kUploadTempName));
    expectServerHoldsLocal();
}

// A connection lost in the middle of a store leaves the old file whole under its real name, and
// the record holds only what was confirmed: the next run stores the rest.
TEST_F(ChangedOnlyUpload, BrokenStoreLeavesOldFileWholeAndRecordTrue) {
    upload(true);
    test::writeBytes(local() / "C.TXT", "C.TXT new");
    test::writeBytes(local() / "D.TXT", "D.TXT new");
    const Run broken = upload(true, "break-put:2");
    EXPECT_EQ(broken.renames, Names{"C.TXT"});
    EXPECT_EQ(test::readBytes(server() / "D.TXT"), "D.TXT line");
    EXPECT_EQ(recorded("C.TXT"), sha256Hex("C.TXT new"));
    EXPECT_EQ(recorded("D.TXT"), sha256Hex("D.TXT line"));

    const Run next = upload(true);
    EXPECT_EQ(next.renames, Names{"D.TXT"});
    expectServerHoldsLocal();
}

// A full upload replaces the files in place: broken off, it leaves the record with the files
// confirmed before the break only, so that the broken file is stored again.
TEST_F(ChangedOnlyUpload, BrokenFullUploadRecordsOnlyConfirmedFiles) {
    upload(true);
    const Run broken = upload(false, "break-put:5");
    EXPECT_EQ(broken.stores.size(), 4u);
    EXPECT_EQ(recorded("3.TXT"), sha256Hex("3.TXT line"));
    EXPECT_EQ(recorded("4.TXT"), std::nullopt);
    EXPECT_EQ(recorded("5.TXT"), std::nullopt);
    const Run next = upload(true);
    EXPECT_EQ(next.renames.size(), 33u);
    EXPECT_EQ(next.renames.front(), "4.TXT");
    expectServerHoldsLocal();
}

}  // namespace
}  // namespace tarnwick
