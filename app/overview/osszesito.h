#pragma once
// The overview window: a frame of tabs around what one overview computed (Kombinációk, Számok),
// with its title and "Mentés", which saves the table of the tab in view. Ctrl+Tab and
// Ctrl+Shift+Tab switch the tabs; L or l in a table saves it; Escape closes the window. Each tab is a class of its own
// (app/overview/overviewtab.h) that owns its table, its model, its picture and its save.

#include <QWidget>

#include <cstddef>
#include <vector>

struct OverviewOfHistory;
class CombinationsTab;
class Module1;
class NumbersTab;
class OverviewModel;
class OverviewTab;
class QPushButton;
class QTabWidget;

class osszesito : public QWidget {
    Q_OBJECT
public:
    // saves: the numbered saves and their counters, which live as long as the program.
    osszesito(Module1 &saves, QWidget *parent = nullptr);

    // The Kombinációk tab's table model: its rows, sort and lines.
    OverviewModel &model();
    // Shows a new overview in every tab, the combinations sorted as the ones before, scrolled to
    // their top left, with the keyboard focus in the tab in view. keepLines: the same rows
    // computed again on a changed history; the tab, the sorts and the selected lines stay.
    void showOverview(OverviewOfHistory &result, bool keepLines = false);
    // The table shown so far goes, so that the old and the new one are never both held.
    void clearTables();
    // The numbers of the row chosen in the main window, for the Számok tab's picture while no line
    // of the Kombinációk tab is selected.
    void setChosenNumbers(std::vector<int> numbers);
    // The table of the tab in view takes the keyboard focus (after a box, say).
    void focusTable();

signals:
    // A line was chosen: the row of the key list it shows.
    void rowChosen(std::size_t row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void addTab(OverviewTab *tab, const QString &title);
    OverviewTab *tabInView() const;
    void saveTabInView();
    // The window with its title bar and borders within the screen's room: as narrow and as low
    // as that needs, moved in from an edge it would pass.
    void keepWithinScreen();

    QTabWidget *Tabs;
    CombinationsTab *combinations_;
    NumbersTab *numbers_;
    std::vector<OverviewTab *> tabs_;
    QPushButton *Mentes;
};
