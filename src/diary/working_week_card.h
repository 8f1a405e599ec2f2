#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace wexa {

class BookingSettings;
class SettingsMenu;
class TimeField;
class ToggleSwitch;
class WeekSaves;

// The working-week card: how booked meetings are made (name, length,
// buffer, notice, most a day, how far ahead, place and its detail), the
// hours of each weekday (Sunday first) and one protected time a day. Every
// edit is saved at once through the section's shared WeekSaves; every
// control shows the stored settings, so an edit shows once the reply or the
// section's reload brings it. Only the two free-text fields keep what is
// typed, and they save only a text that differs from the stored one.
// Without settings the card shows nothing.
class WorkingWeekCard : public QWidget {
    Q_OBJECT

public:
    // One weekday's row.
    struct DayRow {
        QWidget* row;
        ToggleSwitch* toggle;
        QLabel* name;
        TimeField* start;
        QLabel* to;
        TimeField* end;
        QLabel* off;
    };

    WorkingWeekCard(BookingSettings& settings, WeekSaves& saves, QWidget* parent = nullptr);
    ~WorkingWeekCard() override;

    bool isSaving() const;
    QString subtitle() const;

    // Parts, for tests.
    QWidget* body() const { return m_body; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* detailField() const { return m_detail; }
    QLabel* detailLabel() const { return m_detailLabel; }
    SettingsMenu* menu(const QString& key) const;
    const QList<DayRow>& dayRows() const { return m_days; }
    const DayRow& protectedRow() const { return m_protected; }
    QLabel* subtitleLabel() const { return m_subtitle; }

Q_SIGNALS:
    // A save of this card ended, whether it worked or not: the section
    // reloads. stored: the reply brought the settings, which are in place.
    void changed(bool stored);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DayRow makeRow(const QString& name, QVBoxLayout* into);
    void refresh();
    void saveText(QLineEdit* edit);
    void fitDayRows(int count);

    BookingSettings& m_settings;
    WeekSaves& m_saves;
    bool m_contentShown = false;
    QString m_storedTitle;
    QString m_storedDetail;
    // The text of a field's last save while saves are under way: what the
    // settings will hold once their replies are in.
    std::optional<QString> m_queuedTitle;
    std::optional<QString> m_queuedDetail;

    QWidget* m_body;
    QLabel* m_subtitle;
    QLineEdit* m_name;
    QLineEdit* m_detail;
    QLabel* m_detailLabel;
    QList<SettingsMenu*> m_menus;
    QVBoxLayout* m_dayColumn;
    QList<DayRow> m_days;
    DayRow m_protected;
};

} // namespace wexa
