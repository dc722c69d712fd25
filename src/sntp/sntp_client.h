// The time client: asks one server for the time as an SNTP client does and
// keeps the best of several exchanges.
//
// A query resolves the server's name and asks its addresses in turn (at
// most max_addresses). Each address gets up to `samples` requests, one at a
// time, each answered or given up after timeout_ms, spaced spacing_ms apart
// (servers limit how often a client may ask). A datagram that is not the
// reply to the request under way (too short to tell, from another address,
// another origin timestamp: a late answer to an earlier request, or a
// forgery) is dropped and the wait goes on; the reply to the request itself
// is used or rejected for good. A kiss-o'-death (stratum 0) ends the asking
// of that address and puts it on the kiss list: it is not asked again while
// the list lives. After give_up_after failed requests in a row without any
// usable reply the address is given up. Of the usable exchanges the one with
// the smallest round trip is kept; a round trip is never taken as less than
// the precision of the clock (TimeSource::PrecisionNanos).
//
// Every wait is bounded and sliced, so a cancel is seen within 100 ms (name
// resolution aside, which the system does in one call).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sntp/network.h"
#include "sntp/ntp_packet.h"
#include "sntp/server_name.h"
#include "sntp/time_source.h"

namespace orv::sntp {

struct QueryOptions {
    int samples = 4;
    int timeout_ms = 2000;
    int spacing_ms = 2000;
    int give_up_after = 2;
    int max_addresses = 3;
};

enum class QueryFailure {
    kNone,
    kBadServerName,  // the text names no server
    kNotResolved,    // the name has no address
    kNetwork,        // no socket, or the request could not be sent
    kNoAnswer,       // nothing came back
    kRejected,       // only unusable replies came back
    kKissOfDeath,    // the server refused
    kCancelled,
};

struct QueryProgress {
    int request = 0;   // 0 while the name is resolved, then 1..requests
    int requests = 0;
    NetAddress address;
};

struct QueryResult {
    QueryFailure failure = QueryFailure::kNone;
    std::string server_text;  // as given
    ServerName server;
    NetAddress address;       // the address that answered, or the last one asked
    Exchange best;            // when failure is kNone
    int usable = 0;           // usable exchanges with that address
    std::vector<Exchange> exchanges;  // those exchanges, in the order made
    int requests = 0;         // requests sent in the whole query
    // kRejected: the reply (or, failing one, the dropped datagram) that
    // tells why; kKissOfDeath: the kiss.
    ReplyCheck rejected;
    std::string kiss_code;
    std::string resolve_error;

    bool Ok() const { return failure == QueryFailure::kNone; }
};

// The addresses that sent a kiss-o'-death, with their codes. Shared by the
// queries of one run of the program; safe between threads.
class KissList {
public:
    void Add(const NetAddress& address, const std::string& code);
    std::optional<std::string> Find(const NetAddress& address) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> codes_;  // by address text
};

class SntpClient {
public:
    SntpClient(Network& network, TimeSource& clock, RandomSource& random, KissList& kisses);

    // Progress is reported from the calling thread.
    QueryResult Query(const std::string& server_text, const QueryOptions& options, const std::atomic<bool>& cancel,
                      const std::function<void(const QueryProgress&)>& progress = {});

private:
    QueryResult AskAddress(const NetAddress& address, const QueryOptions& options, const std::atomic<bool>& cancel,
                           const std::function<void(const QueryProgress&)>& progress, int& requests);

    Network& network_;
    TimeSource& clock_;
    RandomSource& random_;
    KissList& kisses_;
};

}  // namespace orv::sntp
