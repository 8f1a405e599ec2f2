#pragma once

#include <QWidget>

class QAbstractButton;

namespace wexa {

// One file of a draft, in a gold capsule: a paperclip, its name cut in the
// middle when long and, while the draft can still change, a cross that takes
// it off the email.
class AttachmentMark : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxNameWidth = 220;

    AttachmentMark(const QString& id, const QString& name, bool removable, QWidget* parent = nullptr);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    // The cross; nullptr for a sent draft's file.
    QAbstractButton* removeButton() const { return m_remove; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void removeRequested(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int nameWidth() const;

    QString m_id;
    QString m_name;
    QAbstractButton* m_remove = nullptr;
};

} // namespace wexa
