#pragma once

#include "ui/hover_button.h"

namespace wexa {

class UrlOpener;

// A row of the settings list that opens a page of the web application: its
// title and an arrow, ivory while the pointer is over it. The path is
// appended, as a path, to the web application's address.
class ElsewhereRow : public HoverButton {
    Q_OBJECT

public:
    ElsewhereRow(const QString& title, const QString& path, UrlOpener& opener, QWidget* parent = nullptr);

    // The address the row opens.
    QUrl address() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 80, 28 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    UrlOpener& m_opener;
};

} // namespace wexa
