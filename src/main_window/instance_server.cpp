// SPDX-License-Identifier: GPL-3.0-or-later
#include "instance_server.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

namespace torvik::ui {

namespace {
constexpr char kPending[] = "torvikPending";
}

InstanceServer::InstanceServer(Handler handle, QObject* parent)
    : QObject(parent), m_handle(std::move(handle)), m_server(new QLocalServer(this)) {
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::takeConnection);
}

Expected<void> InstanceServer::listen(const std::string& socketPath) {
    const QString path = QString::fromStdString(socketPath);
    QLocalServer::removeServer(path);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path))
        return Error{"无法在 " + socketPath + " 接收之后启动的请求（" +
                     m_server->errorString().toStdString() + "）"};
    return {};
}

void InstanceServer::takeConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        readFrom(socket);
    }
}

void InstanceServer::readFrom(QLocalSocket* socket) {
    // Bytes may arrive in pieces; the header says how many make the request.
    const QByteArray bytes = socket->property(kPending).toByteArray() + socket->readAll();
    instance::LookupRequest request;
    const auto decoded =
        instance::DecodeRequest(std::string_view(bytes.constData(), bytes.size()), request);
    if (decoded == instance::Decoded::Incomplete) {
        socket->setProperty(kPending, bytes);
        return;
    }
    socket->setProperty(kPending, QByteArray());
    const std::string answer = decoded == instance::Decoded::Complete
                                   ? instance::EncodeAnswer(m_handle(request))
                                   : instance::EncodeAnswer("请求无法识别");
    socket->write(QByteArray::fromStdString(answer));
    socket->flush();
    socket->disconnectFromServer();
}

}  // namespace torvik::ui
