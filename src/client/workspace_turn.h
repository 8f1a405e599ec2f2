#pragma once

#include "client/owned_reply.h"
#include "client/result.h"
#include "client/service_failure.h"
#include "client/service_transport.h"
#include "client/workspace_reply_reader.h"
#include "core/task_scope.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace wexa {

// One message to a workspace and the assistant's streamed reply to it: the
// reply text, then (after the document marker) the document or the changed
// parts of it.
//
// A view owns the turn (as its child, say) or connects to it with itself as
// the context: a receiver that is destroyed is simply disconnected, and
// destroying or aborting the turn aborts its request. The turn starts from
// the event loop, so its signals come after the creator has connected.
//
// The growth signals carry nothing. A receiver takes the latest texts when
// it is ready for them, at its own pace: takeReply() and takeDocument() give
// them only when they changed since the last take, and the document is
// merged once per take, however many lines came in between. The texts after
// the last line are the same however often they were taken.
class WorkspaceTurn : public QObject {
    Q_OBJECT

public:
    using Outcome = Result<void, ServiceFailure>;

    // The most a turn's reply may bring, all of it (the text and the
    // document part are kept whole), and in one line. Past either the turn
    // ends with ServiceTransport::kTooLarge, and no more of it is read.
    static constexpr qint64 kMostBytes = 32 << 20;
    static constexpr qint64 kMostLineBytes = 4 << 20;

    // request: the message, streamed through the transport and refused as
    // its Refusal says. document: the workspace's document as it stood when
    // the message was sent, the one the document part is merged into.
    WorkspaceTurn(ServiceTransport transport, ServiceTransport::Request request, QString document,
        QObject* parent = nullptr);
    ~WorkspaceTurn() override;

    // Stops the turn where it stands: the request is aborted, and the turn
    // ends with the network's "Operation canceled". The texts so far stay.
    void abort();
    bool isRunning() const { return m_running; }

    // Whether more of the body has come than has been read: a long body that
    // came at once is read a slice at a time, each in its own pass of the
    // event loop, so the texts taken meanwhile are already out of date.
    bool isBehind() const { return m_slicePending; }

    // The reply so far, trimmed at both ends.
    QString reply() const { return m_reader.reply(); }
    // Whether the document marker has come.
    bool hasDocument() const { return m_reader.hasDocument(); }
    // The document part so far, exactly as it came after the marker.
    QString documentPart() const { return m_reader.document(); }

    // The reply when it changed since the last take.
    std::optional<QString> takeReply();
    // The document merged with the document part so far, when the part
    // grew since the last take.
    std::optional<QString> takeDocument();

Q_SIGNALS:
    // The reply's text changed with the lines just read.
    void replyGrew();
    // The document part grew with the lines just read.
    void documentGrew();
    // One line was read. For a receiver that follows the stream line by line
    // (after replyGrew and documentGrew of the same line).
    void lineRead();
    // The turn is over. The token, the path and a refused status fail as the
    // transport judges them (for the turn's request: only a missing token is
    // signedOut, a refusal is its own text whatever the status); a
    // connection that fails, times out or is cut short, even after lines
    // have come, is the network's own error (a System failure), and a last
    // line without its end is then not read. A refused status ends the turn
    // as soon as it comes, its body unread. The last signal of the turn: a
    // receiver may delete the turn from it.
    void ended(wexa::WorkspaceTurn::Outcome outcome);

private:
    void start();
    void follow(Result<OwnedReply, ServiceFailure> opened);
    void readAvailable();
    void replyFinished();
    bool readLines();
    bool isTooLarge() const;
    bool isCutShort() const;
    void releaseReply();
    void end(Outcome outcome);

    ServiceTransport m_transport;
    ServiceTransport::Request m_request; // sent when the turn starts
    const ServiceTransport::Refusal m_refusal;
    const QString m_fixedText;
    // Keeps a request the turn no longer wants from going out.
    const std::shared_ptr<ServiceTransport::Canceller> m_canceller;
    QString m_base;
    WorkspaceReplyReader m_reader;
    OwnedReply m_reply { nullptr };
    qint64 m_received = 0; // bytes of the body
    bool m_running = true;
    bool m_reading = false; // a receiver may run an event loop: lines stay in order
    bool m_finishPending = false; // the reply finished while its lines were being read
    bool m_slicePending = false; // the rest of what came is read in the next pass of the event loop
    bool m_replyFresh = false;
    bool m_documentFresh = false;
    TaskScope m_scope; // last: the token exchange goes (aborted) before anything it uses
};

} // namespace wexa
