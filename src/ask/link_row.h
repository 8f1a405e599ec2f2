#pragma once

#include "ui/hover_button.h"

namespace wexa {

// A link of an answer as one gold line: the link mark, then the title. The
// floating panel and the dock list their links this way; their owner makes a
// click open the link's address (LinkAddress::openOnClick).
class LinkRow : public HoverButton {
    Q_OBJECT

public:
    LinkRow(const QString& title, const QString& path, int iconSize, int spacing, QWidget* parent = nullptr);

    QString path() const { return m_path; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    int m_icon;
    int m_spacing;
};

} // namespace wexa
