/*
 * Runs a program to its end on Windows and collects its exit code and output, with the same
 * interface as the POSIX version. runProcess builds one quoted command line and an environment
 * block, starts the program with inheritable handles for its streams, and reads both pipes at the
 * same time before it waits for the exit. The parent must close its writing ends before reading,
 * or the pipes would never end. Running on a terminal is not supported here and throws.
 */
#include <windows.h>

#include <cwctype>
#include <stdexcept>
#include <thread>

#include "tests/support/process.h"

namespace tarnwick::test {

namespace {

std::runtime_error systemError(const std::string& what) {
    return std::runtime_error(what + ": Windows error " + std::to_string(::GetLastError()));
}

// Converts from the process's ANSI code page. The first call has no output buffer and just returns
// the length needed; empty text gives 0 and stays empty.
std::wstring wide(const std::string& text) {
    const int length =
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(),
                          length);
    return result;
}

// One argument as the C run-time's parser splits a command line: quoted, with the backslashes
// before a quote doubled.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows what they mean. Before a quote
        // they are doubled and one more escapes the quote, so one backslash and a quote become
        // three backslashes and a quote; before other characters they stay as they are.
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

// Windows ignores case in variable names, so a change to PATH must also replace an entry called
// Path.
bool sameName(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i])) {
            return false;
        }
    }
    return true;
}

// The test's environment with the changes of `options`, as CreateProcessW takes it.
std::wstring environmentBlock(const ProcessOptions& options) {
    std::wstring block;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // The search starts at 1 because Windows keeps entries that begin with '=', such as
        // "=C:=C:\work", whose name is "=C:".
        const std::wstring_view name = text.substr(0, text.find(L'=', 1));
        bool changed = false;
        for (const auto& change : options.environment) {
            changed = changed || sameName(wide(change.first), name);
        }
        if (!changed) {
            block.append(text).push_back(L'\0');
        }
    }
    ::FreeEnvironmentStringsW(strings);
    for (const auto& [name, value] : options.environment) {
        if (value) {
            block.append(wide(name + "=" + *value)).push_back(L'\0');
        }
    }
    // Each entry ends with its own null, and one more null ends the block.
    block.push_back(L'\0');
    return block;
}

// A pipe whose writing end the child inherits; `read` is ours.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    Pipe() {
        // CreatePipe makes both ends inheritable, so the reading end is taken out again. The
        // struct does not close its handles: runProcess closes write, and readAll closes read.
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!::CreatePipe(&read, &write, &inherited, 0) ||
            !::SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0)) {
            throw systemError("CreatePipe");
        }
    }
};

// Everything the pipe brings until its end, read as text (CR LF as "\n"), as the C run-time
// reads a program's output in text mode.
void readAll(HANDLE pipe, std::string& text) {
    char buffer[4096];
    DWORD count = 0;
    std::string bytes;
    while (::ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) {
        bytes.append(buffer, count);
    }
    ::CloseHandle(pipe);
    // Converted after everything is read, because a CR and its LF can arrive in different reads.
    // "a\r\nb\rc" becomes "a\nb\rc": a CR without an LF stays.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' || i + 1 == bytes.size() || bytes[i + 1] != '\n') {
            text += bytes[i];
        }
    }
}

}  // namespace

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    std::wstring commandLine;
    // The program's name goes first, as the program expects it in argv[0].
    appendQuoted(commandLine, program.wstring());
    for (const std::string& arg : args) {
        commandLine += L' ';
        appendQuoted(commandLine, wide(arg));
    }
    std::wstring environment = environmentBlock(options);
    Pipe out;
    Pipe err;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process{};
    const std::wstring workingDir = options.workingDir.wstring();
    // Handle inheritance must be on for the three streams to reach the program. CreateProcessW may
    // write into the command line, so it gets a modifiable buffer, and the wide environment block
    // needs CREATE_UNICODE_ENVIRONMENT.
    const BOOL started =
        ::CreateProcessW(program.wstring().c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                         workingDir.empty() ? nullptr : workingDir.c_str(), &startup, &process);
    // Built even after a successful start, because the calls that follow may change the last error
    // before started is checked.
    const std::runtime_error startError = systemError("cannot start " + program.string());
    ::CloseHandle(input);
    ::CloseHandle(out.write);
    ::CloseHandle(err.write);
    ProcessResult result;
    // A second thread reads stderr so that the program cannot block on one full pipe while the
    // other is being read. If the start failed, the pipes have no writer left and both readers end
    // at once; the thread is still joined before the throw, as destroying a joinable thread ends
    // the test process.
    std::thread errReader(readAll, err.read, std::ref(result.err));
    readAll(out.read, result.out);
    errReader.join();
    if (!started) {
        throw startError;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    // The code is unsigned in Windows, so large values turn negative: 0xC0000005 becomes
    // -1073741819.
    result.exitCode = static_cast<int>(exitCode);
    return result;
}

TerminalRun runOnTerminal(const std::filesystem::path& program, const std::vector<std::string>&,
                          const ProcessOptions&, std::string_view, std::string_view) {
    throw std::runtime_error("no pseudo-terminal to run " + program.string() + " on (Windows)");
}

}  // namespace tarnwick::test
