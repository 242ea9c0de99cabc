/*
 * Runs a loopback TCP relay on background threads. The constructor binds a listening socket on a
 * port the system picks and starts a detached accept thread, which gives each client a detached
 * relay thread with its own connection to the server. Every thread holds the shared State, so it
 * lives until the last of them ends. The destructor only sets stopping; each thread sees it within
 * one 200 ms poll and closes its sockets. The counters are atomics that every relay adds to and
 * the proxy reads or zeroes.
 */
#include "roundtripproxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

struct RoundTripProxy::State {
    QByteArray host;
    int serverPort = 0;
    int delayMs = 0;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<long long> roundTrips{0};
    std::atomic<long long> toServer{0};
    std::atomic<long long> toClient{0};
};

namespace {

// Tries each address the name resolves to until one connects; returns -1 when resolving fails or
// every connect fails.
int connectTo(const QByteArray& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int s = -1;
    for (addrinfo* a = found; a && s < 0; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s >= 0 && ::connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(s);
            s = -1;
        }
    }
    freeaddrinfo(found);
    if (s >= 0) {
        const int one = 1;
        // TCP_NODELAY keeps small requests from being held back by Nagle's algorithm, which would
        // add its own wait to the measured delay.
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return s;
}

bool sendAll(int socket, const char* data, ssize_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a closed peer return an error instead of raising SIGPIPE; a
        // partial send is resumed from where it stopped.
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

// One client's connection: both directions in one loop, so a request and its answer keep their order.
void relay(std::shared_ptr<RoundTripProxy::State> state, int client) {
    // When the server cannot be reached the loop never runs, and only the client socket is closed.
    const int server = connectTo(state->host, state->serverPort);
    bool clientSpokeLast = false;
    char buffer[65536];
    while (server >= 0 && !state->stopping) {
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        // The 200 ms timeout lets the loop notice stopping even while neither side speaks.
        if (::poll(fds, 2, 200) < 0)
            break;
        bool closed = false;
        for (int i = 0; i < 2 && !closed; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            // End of stream or a receive error on either side ends the whole connection.
            if (got <= 0) {
                closed = true;
                break;
            }
            const bool fromClient = i == 0;
            // Each client chunk that follows a server chunk, or opens the connection, starts a
            // round trip: client, client, server, client counts 2.
            if (fromClient && !clientSpokeLast)
                ++state->roundTrips;
            clientSpokeLast = fromClient;
            (fromClient ? state->toServer : state->toClient) += got;
            // The delay sleeps in this thread, so every later chunk in either direction waits
            // behind it.
            if (state->delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(state->delayMs));
            closed = !sendAll(fromClient ? server : client, buffer, got);
        }
        if (closed)
            break;
    }
    if (server >= 0)
        ::close(server);
    ::close(client);
}

} // namespace

RoundTripProxy::RoundTripProxy(const QString& serverHost, int serverPort, int delayMs)
    : m_state(std::make_shared<State>()) {
    m_state->host = serverHost.toUtf8();
    m_state->serverPort = serverPort;
    m_state->delayMs = delayMs;
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 in the zeroed address, so bind takes any free port and getsockname reads
    // back which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s >= 0)
            ::close(s);
        // On failure no thread starts, the listener stays -1 and port() returns 0.
        return;
    }
    m_state->listener = s;
    m_state->port = ntohs(address.sin_port);
    std::thread([state = m_state] {
        while (!state->stopping) {
            pollfd fd{state->listener, POLLIN, 0};
            if (::poll(&fd, 1, 200) <= 0)
                continue;
            const int client = ::accept(state->listener, nullptr, nullptr);
            if (client < 0)
                continue;
            const int one = 1;
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::thread(relay, state, client).detach();
        }
        ::close(state->listener);
    }).detach();
}

RoundTripProxy::~RoundTripProxy() {
    m_state->stopping = true;
}

int RoundTripProxy::port() const {
    return m_state->port;
}

RoundTripProxy::Counts RoundTripProxy::counts() const {
    return {m_state->roundTrips.load(), m_state->toServer.load(), m_state->toClient.load()};
}

// Each counter is zeroed on its own, so a relay may add to one between these stores.
void RoundTripProxy::reset() {
    m_state->roundTrips = 0;
    m_state->toServer = 0;
    m_state->toClient = 0;
}
