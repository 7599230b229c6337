#pragma once
// The overview window: a frame of tabs around what one overview computed (Kombinációk, Számok,
// Nyeremény), with its title and "Mentés", which saves the table of the tab in view. Ctrl+Tab and
// Ctrl+Shift+Tab switch the tabs; L or l in a table saves it; Escape closes the window. Each tab is
// a class of its own (app/overview/overviewtab.h) that owns its table, its model, its picture and
// its save; the frame makes them from the pieces it shares with them (the saves, the marked
// numbers), hands each the whole overview, and knows no tab but through OverviewTab.

#include <QWidget>

#include <cstddef>
#include <memory>
#include <vector>

namespace keno {
class RowBuffer;
}
struct OverviewOfHistory;
class DrawWins;
class MarkedNumbers;
class Module1;
class OverviewTab;
class QPushButton;
class QTabWidget;

class osszesito : public QWidget {
    Q_OBJECT
public:
    // saves: the numbered saves and their counters, which live as long as the program.
    osszesito(Module1 &saves, QWidget *parent = nullptr);

    // Shows a new overview in every tab, the tables sorted as the ones before, scrolled to their
    // top left, with the keyboard focus in the tab in view. keepLines: the same rows computed
    // again on a changed history; the tab, the sorts and the selected lines stay.
    void showOverview(const OverviewOfHistory &result, bool keepLines = false);
    // Every tab lets go of the overview shown, so that the old and the new one are never both held.
    void clearTables();
    // Whether an overview is shown: from showOverview until clearTables.
    bool showsOverview() const { return shown_; }
    // The rows of the overview shown last (kept by clearTables), and their game size.
    const std::shared_ptr<const keno::RowBuffer> &rows() const { return rows_; }
    int gameSize() const { return gameSize_; }
    // The numbers of the row chosen in the main window, for the pictures that mark numbers while
    // no line of the Kombinációk tab is in view.
    void setChosenNumbers(std::vector<int> numbers);
    // The table of the tab in view takes the keyboard focus (after a box, say).
    void focusTable();

signals:
    // A line was chosen in a tab: the row of the key list it shows.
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
    MarkedNumbers *marked_;
    DrawWins *wins_;
    std::vector<OverviewTab *> tabs_;
    QPushButton *Mentes;
    std::shared_ptr<const keno::RowBuffer> rows_;
    int gameSize_ = 10;
    bool shown_ = false;
};
