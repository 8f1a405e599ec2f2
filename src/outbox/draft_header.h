#pragma once

#include <QAbstractButton>

namespace wexa {

// The line a draft card always shows, which opens and closes it: the
// recipient's initial in a gold circle, the subject over the recipients, the
// number of attachments, when, and a chevron. A sent draft's header does
// nothing and shows no chevron.
class DraftHeader : public QAbstractButton {
    Q_OBJECT

public:
    struct Content {
        QString initial;
        QString subject;
        QString recipients;
        int attachments = 0;
        QString when;
        bool sent = false;
        bool open = false;
    };

    explicit DraftHeader(QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    void setContent(const Content& content);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content m_content;
};

} // namespace wexa
