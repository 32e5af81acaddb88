#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/file_watch.h"
#include "sources/listen_source.h"
#include "sources/qso_log.h"
#include "sources/udp_listener.h"

namespace tarnwick::cli {

// The QSOs that come on the sockets of `publish --listen`: each datagram is read by its source's
// decoder, what it announced is recorded in the station's ADIF file, and one line tells it on
// `out`. A datagram that cannot be read, or comes from a sender outside the accepted networks,
// is passed over: the first from a sender is told with its reason, the others of the next
// minute only counted and told once the minute has passed.
class QsoReception {
  public:
    using Clock = std::chrono::steady_clock;

    // Opens the sources' sockets; throws ListenError for one that cannot be opened.
    QsoReception(const std::vector<ListenSource>& sources, const std::vector<Ipv4Network>& allowed,
                 const std::filesystem::path& adifFile, std::ostream& out);

    // Makes the watch's wait end when a datagram comes.
    void wakeWith(FileWatch& watch) const;

    // Takes every datagram waiting; true when one changed the ADIF file.
    bool takeWaiting();

    // Tells what was passed over and not yet told.
    void finish();

  private:
    struct PassedOver {
        Clock::time_point told;  // when the last line about the sender came
        int untold = 0;
    };

    bool take(const UdpListener& listener, const Datagram& datagram);
    void passOver(const Datagram& datagram, const std::string& why);
    void tellPassedOver(Ipv4Address sender, PassedOver& passed);

    std::vector<std::unique_ptr<UdpListener>> listeners_;
    QsoLog log_;
    std::ostream& out_;
    std::map<Ipv4Address, PassedOver> passedOver_;
};

}  // namespace tarnwick::cli
