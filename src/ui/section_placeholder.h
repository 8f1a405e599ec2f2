#pragma once

#include <QWidget>

namespace wexa {

// Stands in a section's place until the section is built: its title alone.
class SectionPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit SectionPlaceholder(const QString& title, QWidget* parent = nullptr);
};

} // namespace wexa
