#pragma once

#include <QLineEdit>
#include <QStringList>

namespace wexa {

// A text field whose placeholder is the longest of its given forms that fits
// the field whole: a long hint gives up whole examples in a narrow field
// rather than being cut off in the middle of a word.
class FittedPlaceholderField : public QLineEdit {
    Q_OBJECT

public:
    explicit FittedPlaceholderField(QWidget* parent = nullptr);

    // The forms, longest first; the last is shown, cut if it must be, when
    // none fits.
    void setPlaceholders(const QStringList& forms);
    // The width a placeholder may take.
    int placeholderRoom() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QStringList m_forms;
};

} // namespace wexa
