/*
 * Gives tests scratch folders, whole-file reads and writes, a temporary working directory and a
 * progress display that logs its calls. The two directory classes act in their constructors and
 * undo it in their destructors, so leaving the scope restores the state. Failing to open or write
 * a file throws std::runtime_error.
 */
#include "test_files.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace tarnwick::test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnwick-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern holds the real folder name only after this
    // call.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // Give back the rights that a test took away, so that everything can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Changing permissions follows a link, which could alter a target outside the folder.
        if (!it->is_symlink()) {
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
        }
    }
    // The walk yields only the folder's contents, so the folder itself needs its own call.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Catches a failed open too, since writing to an unopened stream sets its error state.
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// The old directory is stored before the change, which affects the whole process, not just this
// object's user.
CurrentDir::CurrentDir(const std::filesystem::path& dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
}

CurrentDir::~CurrentDir() {
    std::filesystem::current_path(previous_);
}

bool runningAsRoot() {
    return geteuid() == 0;
}

namespace {
class RecordingDisplay : public ProgressDisplay {
  public:
    explicit RecordingDisplay(std::vector<std::string>& calls) : calls_(calls) {}
    void setMaximum(int maximum) override { calls_.push_back("max " + std::to_string(maximum)); }
    void setCaption(const std::string& caption) override { calls_.push_back("caption " + caption); }
    void show() override { calls_.push_back("show"); }
    void setPosition(int position) override { calls_.push_back("pos " + std::to_string(position)); }
    void update() override { calls_.push_back("update"); }
    void close() override { calls_.push_back("close"); }

  private:
    std::vector<std::string>& calls_;
};
}  // namespace

ProgressFactory recordingProgress(std::vector<std::string>& calls) {
    // "new" is logged when the factory runs, not when it is made. Its displays append to the same
    // vector, which must outlive the factory and all of them.
    return [&calls] {
        calls.push_back("new");
        return std::make_unique<RecordingDisplay>(calls);
    };
}

}  // namespace tarnwick::test
