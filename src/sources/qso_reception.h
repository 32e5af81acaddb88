#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/file_watch.h"
#include "sources/listen_source.h"
#include "sources/qso_log.h"
#include "sources/udp_listener.h"

namespace tarnwick {

// The sources listened to and the senders they admit besides their own network.
struct ListenSettings {
    std::vector<ListenSource> sources;  // none: nothing is listened to
    std::vector<Ipv4Network> allowed;

    bool operator==(const ListenSettings&) const = default;
};

// Something that came on a listened port, for the program to tell.
struct ReceptionEvent {
    enum class Kind {
        Applied,     // a QSO announced: `outcome`, and `qso` named as qsoSummary() names it
        NotWritten,  // the ADIF file refused a QSO: `qso` its record, `why` the file's error
        Refused,     // a datagram passed over: `sender`:`senderPort`, `why` (or `notAllowed`)
        PassedOver,  // `count` more datagrams from `sender` passed over since the last told
    };
    Kind kind = Kind::Applied;
    QsoLog::Outcome outcome = QsoLog::Outcome::Recorded;
    std::string qso;
    std::string why;
    bool notAllowed = false;  // Refused: the sender is outside the accepted networks
    Ipv4Address sender = 0;
    std::uint16_t senderPort = 0;
    int count = 0;
};

// The QSOs that come on the sources' sockets: each datagram is read by its source's decoder,
// what it announced is recorded in the station's ADIF file, and `tell` hears of it. A datagram
// that cannot be read, or comes from a sender outside the accepted networks, is passed over:
// the first from a sender is told with its reason, the others of the next minute only counted
// and told once the minute has passed.
class QsoReception {
  public:
    using Clock = std::chrono::steady_clock;
    using Tell = std::function<void(const ReceptionEvent&)>;

    // Opens the sources' sockets; throws ListenError for one that cannot be opened.
    QsoReception(const ListenSettings& settings, const std::filesystem::path& adifFile, Tell tell);

    // Makes the watch's wait end when a datagram comes.
    void wakeWith(FileWatch& watch) const;

    // Takes every datagram waiting; true when one changed the ADIF file.
    bool takeWaiting();

    // Tells what was passed over and not yet told.
    void finish();

  private:
    struct PassedOver {
        Clock::time_point told;  // when the last event about the sender came
        int untold = 0;
    };

    bool take(const UdpListener& listener, const Datagram& datagram);
    void passOver(const Datagram& datagram, const std::string& why, bool notAllowed);
    void tellPassedOver(Ipv4Address sender, PassedOver& passed);

    std::vector<std::unique_ptr<UdpListener>> listeners_;
    QsoLog log_;
    Tell tell_;
    std::map<Ipv4Address, PassedOver> passedOver_;
};

}  // namespace tarnwick
