// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "base/expected.h"
#include "instance_link.h"

class QLocalServer;
class QLocalSocket;

namespace torvik::ui {

/// The running window's side of the link: accepts the requests of later
/// starts on the socket and answers each with what `handle` returns (empty:
/// done; else the reason, UTF-8).
class InstanceServer : public QObject {
    Q_OBJECT

  public:
    using Handler = std::function<std::string(const instance::LookupRequest&)>;

    explicit InstanceServer(Handler handle, QObject* parent = nullptr);

    /// Listens at `socketPath`, replacing a socket file left by a window that
    /// ended (the caller holds the instance lock, so none is alive there).
    Expected<void> listen(const std::string& socketPath);

  private:
    void takeConnection();
    void readFrom(QLocalSocket* socket);

    Handler m_handle;
    QLocalServer* m_server = nullptr;
};

}  // namespace torvik::ui
