#pragma once

#include <QClipboard>
#include <QWidget>

namespace wexa {

class CapsuleButton;
class Clock;
class ElidedLabel;

// The inbound address on a gold-tinted row with its Copy button: the address
// on one line, cut in the middle when it does not fit and selectable; Copy
// puts it on the clipboard as plain text and reads "Copied" for 1.8 seconds
// after the first of quick presses.
class AddressChip : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kCopiedTime { 1800 };

    // buttonPadding: the Copy button's padding (the card's is a little larger).
    AddressChip(const QString& address, Clock& clock, QMargins buttonPadding, QWidget* parent = nullptr);

    QString address() const { return m_address; }
    CapsuleButton* copyButton() const { return m_copy; }
    ElidedLabel* addressLabel() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void copy();
    void copiedFromLabel(QClipboard::Mode mode);

    QString m_address;
    Clock& m_clock;
    ElidedLabel* m_label;
    CapsuleButton* m_copy;
};

} // namespace wexa
