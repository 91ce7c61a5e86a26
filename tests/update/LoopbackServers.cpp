#include "LoopbackServers.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP socket bound to a free loopback port.
int BoundSocket(std::uint16_t& port) {
    // SOCK_CLOEXEC keeps the socket from being inherited by child processes such as the Python
    // servers.
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0) {
        throw std::runtime_error("socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0 from the zero initialisation, so bind takes a free port, and getsockname
    // tells which one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socketHandle);
        // The handle is closed before the throw, so a failed bind leaves no socket open.
        throw std::runtime_error("bind");
    }
    port = ntohs(address.sin_port);
    return socketHandle;
}

} // namespace

std::unique_ptr<TPythonServer> TPythonServer::Http(const QString& folder) {
    std::unique_ptr<TPythonServer> server(new TPythonServer);
    // Port 0 lets http.server pick a free port. -u turns off Python's output buffering, so the
    // first line arrives as soon as it is printed.
    server->Start({QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                   QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
    return server;
}

std::unique_ptr<TPythonServer> TPythonServer::Ftp(const QString& folder, const QString& logFile) {
    std::unique_ptr<TPythonServer> server(new TPythonServer);
    server->Start({QStringLiteral("-u"), QStringLiteral(UPDATE_TEST_FTP_SERVER), folder, logFile});
    return server;
}

void TPythonServer::Start(const QStringList& arguments) {
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    // Error output goes nowhere, so its log lines cannot fill a pipe that nobody reads. Only
    // standard output is read, for the port.
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    FProcess.start(QStringLiteral(UPDATE_TEST_PYTHON), arguments);
    if (!FProcess.waitForStarted(5000)) {
        throw std::runtime_error("the test server does not start");
    }
    // Both servers print their port in their first line once they listen.
    static const QRegularExpression portPattern(QStringLiteral("^(?:Serving HTTP on \\S+ port )?(\\d+)"));
    QByteArray line;
    // readLine may return only part of a line, so pieces are gathered until the newline arrives,
    // waiting up to ten seconds for each.
    while (!line.endsWith('\n')) {
        if (!FProcess.waitForReadyRead(10000)) {
            throw std::runtime_error("the test server does not tell its port");
        }
        line += FProcess.readLine();
    }
    const QRegularExpressionMatch match = portPattern.match(QString::fromUtf8(line));
    if (!match.hasMatch()) {
        throw std::runtime_error("unexpected first line of the test server: " + line.toStdString());
    }
    FPort = static_cast<std::uint16_t>(match.captured(1).toUInt());
}

TPythonServer::~TPythonServer() {
    // Killed and then waited for, so the process has ended before the QProcess goes.
    FProcess.kill();
    FProcess.waitForFinished(5000);
}

TSilentServer::TSilentServer() {
    // The kernel completes connections into the backlog without accept, so clients connect but
    // never receive a byte.
    FSocket = BoundSocket(FPort);
    ::listen(FSocket, 16);
}

TSilentServer::~TSilentServer() {
    ::close(FSocket);
}

// A poll with zero timeout. A queued connection makes the listening socket readable, and since
// none is ever accepted, true stays true once a client has come.
bool TSilentServer::WasContacted() const {
    pollfd pending{FSocket, POLLIN, 0};
    return ::poll(&pending, 1, 0) == 1;
}

TBlackHoleServer::TBlackHoleServer() {
    // With a backlog of 0, the server's own connection below takes the only place in the queue.
    FSocket = BoundSocket(FPort);
    ::listen(FSocket, 0);
    // One connection fills the queue of a socket that accepts none.
    FQueued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(FPort);
    if (::connect(FQueued, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("connect");
    }
}

TBlackHoleServer::~TBlackHoleServer() {
    ::close(FQueued);
    ::close(FSocket);
}

TTrickleServer::TTrickleServer(std::chrono::milliseconds pause) : FPause(pause) {
    FSocket = BoundSocket(FPort);
    ::listen(FSocket, 16);
    // The thread starts last, after FSocket and FPort are set, because Serve uses both.
    FThread = std::jthread([this](const std::stop_token& stop) { Serve(stop); });
}

TTrickleServer::~TTrickleServer() {
    // The stop is requested first, so Serve leaves its poll or send loop within one poll step or
    // pause. Only after join is the socket the thread polls closed.
    FThread.request_stop();
    FThread.join();
    ::close(FSocket);
}

void TTrickleServer::Serve(const std::stop_token& stop) {
    // Waits in short steps, so that the server ends soon after it is told to.
    const auto readable = [&stop](int handle) {
        while (!stop.stop_requested()) {
            pollfd pending{handle, POLLIN, 0};
            // Each poll waits at most 20 ms, so stop_requested is checked about fifty times a
            // second.
            if (::poll(&pending, 1, 20) > 0) {
                return true;
            }
        }
        return false;
    };
    while (readable(FSocket)) {
        // A failed accept is skipped, and waiting resumes.
        const int client = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        // The request's head, up to its empty line.
        std::string request;
        char chunk[1024];
        // Reads until the blank line that ends the head, until the client closes, or until the
        // stop. The request itself is then ignored.
        while (request.find("\r\n\r\n") == std::string::npos && readable(client)) {
            const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
            if (got <= 0) {
                break;
            }
            request.append(chunk, static_cast<std::size_t>(got));
        }
        // The Content-Length of 1000000 promises far more than is sent in practice. The body opens
        // with '<', so the client keeps waiting for the rest of an XML document.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1000000\r\n\r\n<";
        // MSG_NOSIGNAL turns a send to a closed connection into an error instead of SIGPIPE, so a
        // client that hangs up just ends the loop.
        bool open = ::send(client, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size());
        // Sleeping until a running deadline keeps the pace at one byte per FPause, even when send
        // takes time.
        auto next = std::chrono::steady_clock::now();
        while (open && !stop.stop_requested()) {
            next += FPause;
            std::this_thread::sleep_until(next);
            open = ::send(client, " ", 1, MSG_NOSIGNAL) == 1;
            if (open) {
                // Counts only the single spaces, not the '<' sent with the head.
                ++FSent;
            }
        }
        ::close(client);
    }
}

// Binds a free port and closes it at once, so nothing listens there afterwards.
std::uint16_t ClosedPort() {
    std::uint16_t port = 0;
    ::close(BoundSocket(port));
    return port;
}
