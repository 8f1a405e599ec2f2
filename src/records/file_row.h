#pragma once

#include "client/wexa_filed_file.h"
#include "ui/hover_button.h"

class QLabel;

namespace wexa {

class GoldSpinner;
class Tag;

// A filed document: its kind's icon, its name with the version tag, the
// subtitle, and the download sign (a spinner while it opens). A superseded
// version is dimmed but still opens.
class FileRow : public HoverButton {
    Q_OBJECT

public:
    FileRow(const WexaFiledFile& file, bool opening, QWidget* parent = nullptr);

    const WexaFiledFile& file() const { return m_file; }
    QString iconName() const { return m_icon; }
    QString subtitleText() const; // empty when none shows
    Tag* tag() const { return m_tag; }
    bool isOpening() const { return m_spinner != nullptr; }
    qreal contentOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverChanged() override;

private:
    WexaFiledFile m_file;
    QString m_icon;
    QLabel* m_subtitle = nullptr;
    Tag* m_tag = nullptr;
    GoldSpinner* m_spinner = nullptr;
    QLabel* m_download = nullptr;
    QWidget* m_content;
};

} // namespace wexa
