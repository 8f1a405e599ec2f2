// How OwnedReply reads a finished reply. Qt can finish a reply whose
// connection closed before the announced length arrived without an error
// (after a close it cannot tell from the end of the body); such a reply is
// driven here directly, since the stand-in's connection cannot make Qt do it
// on demand.

#include "client/owned_reply.h"

#include <QTest>

#include <cstring>

using namespace wexa;

namespace {

// A reply that has finished with this status, announced length and body.
class FinishedReply final : public QNetworkReply {
public:
    FinishedReply(int status, QVariant announced, QByteArray body, QNetworkReply::NetworkError error,
        bool compressed = false)
        : m_body(std::move(body))
    {
        if (status != 0) // 0: no HTTP reply at all
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (announced.isValid())
            setHeader(QNetworkRequest::ContentLengthHeader, announced);
        if (compressed)
            setRawHeader("Content-Encoding", "gzip");
        setError(error, {});
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
    }
    void abort() override { }
    qint64 bytesAvailable() const override
    {
        return m_body.size() - m_read + QNetworkReply::bytesAvailable();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min<qint64>(maxSize, m_body.size() - m_read);
        std::memcpy(data, m_body.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

} // namespace

class TestOwnedReply : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tellsAReplyThatCameWholeFromOneThatDidNot_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QVariant>("announced");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<bool>("transportFailure");

        const QByteArray body = R"({"ok":true})";
        const int none = QNetworkReply::NoError;
        QTest::newRow("whole") << 200 << QVariant(body.size()) << body << none << false << false;
        QTest::newRow("no length announced") << 200 << QVariant() << body << none << false << false;
        QTest::newRow("cut short without an error") << 200 << QVariant(4096) << body << none << false << true;
        QTest::newRow("cut short with an error status")
            << 500 << QVariant(4096) << body << int(QNetworkReply::InternalServerError) << false << true;
        QTest::newRow("compressed: the length is of other bytes")
            << 200 << QVariant(4096) << body << none << true << false;
        QTest::newRow("a refusal with its whole body")
            << 401 << QVariant(body.size()) << body << int(QNetworkReply::AuthenticationRequiredError)
            << false << false;
        QTest::newRow("connection refused")
            << 0 << QVariant() << QByteArray() << int(QNetworkReply::ConnectionRefusedError) << false << true;
    }
    void tellsAReplyThatCameWholeFromOneThatDidNot()
    {
        QFETCH(int, status);
        QFETCH(QVariant, announced);
        QFETCH(QByteArray, body);
        QFETCH(int, error);
        QFETCH(bool, compressed);
        QFETCH(bool, transportFailure);

        auto* reply
            = new FinishedReply(status, announced, body, QNetworkReply::NetworkError(error), compressed);
        OwnedReply owned(reply);
        QCOMPARE(owned.isTransportFailure(), transportFailure);
    }
};

QTEST_GUILESS_MAIN(TestOwnedReply)
#include "test_owned_reply.moc"
