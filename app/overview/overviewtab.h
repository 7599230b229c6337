#pragma once
// One tab of the overview window: a table of what the overview computed, with whatever goes beside
// it, and the save of that table. The window (osszesito) holds the tabs, the title, Mentés and the
// keys that switch the tabs; each tab takes its part of a new overview and saves its own table.
//
// A tab is made from the frame's shared pieces (TabPieces) alone and knows no other tab: the
// overview's result is shared (every piece of OverviewOfHistory is held through a shared_ptr to
// const), so the tabs take what they need in any order, and what one tab tells the others (the
// numbers of its line in view, the Nyeremény pass's win of each draw) goes through a shared piece
// of the frame.

#include "analysis/payout.h"

#include <QItemSelectionModel>
#include <QObject>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

namespace keno {
struct HistoryIndex;
class RowBuffer;
}
struct OverviewOfHistory;
class Module1;
class QFontMetrics;
class SortedTableModel;

// The numbers the overview's pictures mark: those of the line in view of a tab (Kombinációk's),
// or while there is none, those of the row chosen in the main window.
class MarkedNumbers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The numbers of the row chosen in the main window; none while no row is chosen.
    void setChosen(std::vector<int> numbers);
    // The numbers of the line in view; none while there is none.
    void setLine(std::vector<int> numbers);
    const std::vector<int> &numbers() const { return line_.empty() ? chosen_ : line_; }

signals:
    void changed();

private:
    std::vector<int> chosen_, line_;
};

// Each draw's win of the whole list in forints (file order), as the Nyeremény tab's pass counted
// it against the index of the overview shown, for the Húzások tab's column; none while there is
// none (no usable paytable, the pass still at work or stopped, a new overview).
class DrawWins : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void set(const keno::HistoryIndex *index, std::vector<keno::Money> wins);
    void clear();
    // The index the wins were counted against (none without wins), and the wins.
    const keno::HistoryIndex *index() const { return index_; }
    const std::vector<keno::Money> &wins() const { return wins_; }

signals:
    void changed();

private:
    const keno::HistoryIndex *index_ = nullptr;
    std::vector<keno::Money> wins_;
};

// What the frame gives every tab: the numbered saves and their counters, which live as long as the
// program (and the folder they save into, for a tab that reads a file of it), and the marked numbers.
struct TabPieces {
    Module1 &saves;
    MarkedNumbers &marked;
    DrawWins &wins;
};

class OverviewTab : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The tab's table: the keyboard focus goes to it, and L or l in it saves it.
    virtual QTableView *table() const = 0;
    // Takes the tab's part of a new overview, sharing it with the other tabs. keepLine: the same
    // rows computed again on a changed history, so the line in view stays selected.
    virtual void showOverview(const OverviewOfHistory &result, bool keepLine) = 0;
    // Lets go of the tab's part of the overview shown (before a new one is computed, so that an old
    // and a new one are never both held) and stops its runs; the row of the line in view is kept
    // for the next showOverview's keepLine.
    virtual void clearTable() = 0;
    // Saves the table as shown, as the next numbered file, and says so in a box.
    virtual void save() = 0;
    // Selects the line of a row of the key list, for another tab's rowWanted; false for a tab
    // without such lines.
    virtual bool showRow(std::size_t) { return false; }

signals:
    // A line was chosen (Enter or a double-click): the row of the key list it shows, for the main
    // window's track record.
    void rowChosen(std::size_t row);
    // A row of the key list to be shown in the tab that has its line (the frame finds it).
    void rowWanted(std::size_t row);

protected:
    // The tabs' tables alike: the model set, whole lines selected one at a time, no editing or
    // wrapping, lines of one fixed height (a table of a million lines is laid out at once) and no
    // line numbers; a click on a header sorts by that column (see SortedTableModel) and keeps the
    // selected line in view.
    void setUpTable(QTableView *table, SortedTableModel *model);
    // L or l anywhere in the tab saves it (for a tab whose keys do not all reach its table); the
    // focus stays where it was.
    void saveOnLAnywhere();
    // The header's arrow where the model's sort stands (after a new table, say).
    static void showSort(QTableView *table, const SortedTableModel &model);

    // Each column of the table as wide as the widest of the texts given for it (lines: a text a
    // column, drawn bold as a selected line is) or as its header (headerWidth, plus room for the
    // sort arrow), whichever is wider. Only these texts are measured, never every line. Returns
    // the columns' total width.
    using HeaderWidth = std::function<int(int column, const QFontMetrics &headerFont)>;
    static int fitColumns(QTableView *table, const std::vector<QStringList> &lines, const HeaderWidth &headerWidth);
    // The rows of a key file that may be the widest, a text a line: the rows are alike, so the
    // longest of a large sample and the first hundred.
    static std::vector<QStringList> widestRowTexts(const keno::RowBuffer &rows);

    // The table with its fixed lines right under it, as the left side of the tab's splitter.
    QWidget *tableOverFooter(QWidget *table, QWidget *footer);

    // After a sort: the lines moved under the view, and the selected one is scrolled back into it.
    static void showSelectedLine(QTableView *table);
};
