#pragma once

#include <QLabel>

namespace wexa {

// The small version label of a document: obsidian on gold, or grey when muted.
class Tag : public QLabel {
    Q_OBJECT

public:
    Tag(const QString& text, bool muted, QWidget* parent = nullptr);

    bool isMuted() const { return m_muted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_muted;
};

} // namespace wexa
