#include <winsock2.h>
#include <ws2tcpip.h>
// winsock2.h before windows.h
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "tests/support/ftp_server_output.h"

namespace tarnwick::test {

namespace {

constexpr const char* kRelayVariable = "TARNWICK_TEST_FTP_RELAY";
constexpr int kStopTimeoutMs = 10000;

std::runtime_error socketError(const std::string& what) {
    return std::runtime_error(what + ": Windows socket error " + std::to_string(WSAGetLastError()));
}

// The build machine's name of a Windows path (Wine's drive letters mapped back), which the
// server started by the relay needs; the path itself where Wine's kernel32 offers no such call.
std::string buildMachinePath(const std::string& path) {
    using UnixName = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    const int length = ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    if (unixName == nullptr || length <= 0) {
        return path;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
    char* converted = unixName(wide.c_str());
    if (converted == nullptr) {
        return path;
    }
    std::string result = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return result;
}

}  // namespace

// The relay (ftp_server_relay.py, started by the CTest fixture ftp_relay) listens on 127.0.0.1 at
// the port TARNWICK_TEST_FTP_RELAY names. One connection per server: the options go as one
// line, separated by tabs; the server's output comes back on the connection, which ends with
// the server; closing our side stops it.
ServerOutput::ServerOutput(const std::vector<std::string>& options) {
    const char* relayPort = std::getenv(kRelayVariable);
    if (relayPort == nullptr || *relayPort == '\0') {
        throw std::runtime_error(
            std::string("no FTP test server: a Windows test has it started by the relay that ") +
            kRelayVariable + " names (the CTest fixture ftp_relay, tests/support/wine)");
    }
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) {
        throw socketError("WSAStartup");
    }
    const SOCKET connection = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connection == INVALID_SOCKET) {
        throw socketError("socket");
    }
    handle_ = static_cast<long long>(connection);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(std::atoi(relayPort)));
    std::string request;
    for (std::size_t i = 0; i < options.size(); ++i) {
        const bool isRoot = i > 0 && options[i - 1] == "--root";
        request += (i > 0 ? "\t" : "") + (isRoot ? buildMachinePath(options[i]) : options[i]);
    }
    request += '\n';
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::send(connection, request.data(), static_cast<int>(request.size()), 0) !=
            static_cast<int>(request.size())) {
        const std::runtime_error error = socketError(
            std::string("the FTP test server relay on port ") + relayPort + " does not answer");
        ::closesocket(connection);
        throw error;
    }
}

ServerOutput::~ServerOutput() {
    // Our end closed for sending stops the server; the relay closes the connection once it
    // has ended, so that its port is free again when this returns.
    const auto connection = static_cast<SOCKET>(handle_);
    ::shutdown(connection, SD_SEND);
    char buffer[4096];
    while (read(buffer, sizeof buffer, kStopTimeoutMs) > 0) {
    }
    ::closesocket(connection);
}

long ServerOutput::read(char* buffer, std::size_t size, int timeoutMs) {
    WSAPOLLFD fd{static_cast<SOCKET>(handle_), POLLRDNORM, 0};
    const int ready = ::WSAPoll(&fd, 1, timeoutMs);
    if (ready == 0) {
        return 0;
    }
    if (ready < 0) {
        return -1;
    }
    const int n = ::recv(static_cast<SOCKET>(handle_), buffer, static_cast<int>(size), 0);
    return n > 0 ? n : -1;
}

}  // namespace tarnwick::test
