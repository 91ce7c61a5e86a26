#include "LoopbackServers.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP socket bound to a free loopback port.
int BoundSocket(std::uint16_t& port) {
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0) {
        throw std::runtime_error("socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(socketHandle);
        throw std::runtime_error("bind");
    }
    port = ntohs(address.sin_port);
    return socketHandle;
}

} // namespace

std::unique_ptr<TPythonServer> TPythonServer::Http(const QString& folder) {
    std::unique_ptr<TPythonServer> server(new TPythonServer);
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
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    FProcess.start(QStringLiteral(UPDATE_TEST_PYTHON), arguments);
    if (!FProcess.waitForStarted(5000)) {
        throw std::runtime_error("the test server does not start");
    }
    // Both servers print their port in their first line once they listen.
    static const QRegularExpression portPattern(QStringLiteral("^(?:Serving HTTP on \\S+ port )?(\\d+)"));
    QByteArray line;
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
    FProcess.kill();
    FProcess.waitForFinished(5000);
}

TSilentServer::TSilentServer() {
    FSocket = BoundSocket(FPort);
    ::listen(FSocket, 16);
}

TSilentServer::~TSilentServer() {
    ::close(FSocket);
}

bool TSilentServer::WasContacted() const {
    pollfd pending{FSocket, POLLIN, 0};
    return ::poll(&pending, 1, 0) == 1;
}

TBlackHoleServer::TBlackHoleServer() {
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

std::uint16_t ClosedPort() {
    std::uint16_t port = 0;
    ::close(BoundSocket(port));
    return port;
}
