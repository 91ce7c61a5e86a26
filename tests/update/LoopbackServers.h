#pragma once

#include <QProcess>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

// Servers on the loopback interface that a test starts and stops itself. Each picks a free port on its own.

// A Python server process that prints its port: Python's http.server for a folder, or the pyftpdlib script of
// these tests. Killed when the object goes.
class TPythonServer {
public:
    static std::unique_ptr<TPythonServer> Http(const QString& folder);
    // Logs every command line it receives to `logFile`.
    static std::unique_ptr<TPythonServer> Ftp(const QString& folder, const QString& logFile);

    ~TPythonServer();
    TPythonServer(const TPythonServer&) = delete;
    TPythonServer& operator=(const TPythonServer&) = delete;

    std::uint16_t Port() const { return FPort; }

private:
    TPythonServer() = default;
    void Start(const QStringList& arguments);

    QProcess FProcess;
    std::uint16_t FPort = 0;
};

// A listening TCP socket that nobody answers: connections complete, but no byte ever comes back.
class TSilentServer {
public:
    TSilentServer();
    ~TSilentServer();
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    std::uint16_t Port() const { return FPort; }
    // Whether some client has connected since the server started.
    bool WasContacted() const;

private:
    int FSocket = -1;
    std::uint16_t FPort = 0;
};

// An HTTP server that answers every request with a long document, one byte at a time with a pause between them:
// never silent long enough for an idle time-out, never done.
class TTrickleServer {
public:
    explicit TTrickleServer(std::chrono::milliseconds pause);
    ~TTrickleServer();
    TTrickleServer(const TTrickleServer&) = delete;
    TTrickleServer& operator=(const TTrickleServer&) = delete;

    std::uint16_t Port() const { return FPort; }
    // Bytes of the document sent so far, to all clients together.
    long long Sent() const { return FSent; }

private:
    void Serve(const std::stop_token& stop);

    int FSocket = -1;
    std::uint16_t FPort = 0;
    std::chrono::milliseconds FPause;
    std::atomic<long long> FSent{0};
    std::jthread FThread;
};

// A port on which connections are never completed: its one-place queue is already taken, so further
// connection requests go unanswered, as they do for a host that has dropped off the network.
class TBlackHoleServer {
public:
    TBlackHoleServer();
    ~TBlackHoleServer();
    TBlackHoleServer(const TBlackHoleServer&) = delete;
    TBlackHoleServer& operator=(const TBlackHoleServer&) = delete;

    std::uint16_t Port() const { return FPort; }

private:
    int FSocket = -1;
    int FQueued = -1;
    std::uint16_t FPort = 0;
};

// A loopback port on which nothing listens, so that a connection is refused at once.
std::uint16_t ClosedPort();
