#pragma once

#include "client/wexa_folder.h"
#include "ui/hover_button.h"

namespace wexa {

// A subfolder in the filing cabinet: the folder sign, its name and, when it
// has subfolders of its own, how many.
class FolderTile : public HoverButton {
    Q_OBJECT

public:
    static constexpr int kHeight = 54;

    FolderTile(const WexaFolder& folder, int count, QWidget* parent = nullptr);

    const WexaFolder& folder() const { return m_folder; }
    QString countText() const; // empty when none shows
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WexaFolder m_folder;
    int m_count;
};

} // namespace wexa
