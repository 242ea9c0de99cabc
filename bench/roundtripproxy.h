#pragma once

#include <QString>
#include <atomic>
#include <memory>

// A TCP relay on 127.0.0.1 in front of a database server, for the traffic benchmark: it counts the
// round trips (each time a client speaks after the server has answered, or first) and the bytes each
// way, over every connection made through it, and holds every chunk for a fixed delay before passing
// it on, as a office network would.
class RoundTripProxy {
public:
    struct Counts {
        long long roundTrips = 0;
        long long bytesToServer = 0;
        long long bytesToClient = 0;
    };

    RoundTripProxy(const QString& serverHost, int serverPort, int delayMs);
    ~RoundTripProxy();
    RoundTripProxy(const RoundTripProxy&) = delete;
    RoundTripProxy& operator=(const RoundTripProxy&) = delete;

    int port() const; // 0 when it could not listen
    Counts counts() const;
    void reset();

    struct State; // shared with the relay threads, which may outlive the proxy by a poll interval

private:
    std::shared_ptr<State> m_state;
};
