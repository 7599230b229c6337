#include "app/overview/osszesito.h"

#include "app/overview/combinationstab.h"
#include "app/datafolder.h"
#include "app/overview/huzasoktab.h"
#include "app/overview/numberstab.h"
#include "app/overview/payouttab.h"
#include "app/qtconvert.h"
#include "textio/rowbuffer.h"
#include "textio/messages.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

osszesito::osszesito(Module1 &saves, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("osszesito"));
    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    rows_ = std::make_shared<const keno::RowBuffer>();

    marked_ = new MarkedNumbers(this);
    wins_ = new DrawWins(this);
    const TabPieces pieces{saves, *marked_, *wins_};
    addTab(new CombinationsTab(pieces, Tabs), qtconvert::text(keno::text::combinationsTab));
    addTab(new NumbersTab(pieces, Tabs), qtconvert::text(keno::text::numbersTab));
    addTab(new PayoutTab(pieces, Tabs), qtconvert::text(keno::text::payoutTab));
    addTab(new HuzasokTab(pieces, Tabs), qtconvert::text(keno::text::drawsTab));
    connect(Tabs, &QTabWidget::currentChanged, this, [this] { focusTable(); });

    Mentes = new QPushButton(qtconvert::text(keno::text::overviewSaveButton), this);
    Mentes->setObjectName(QStringLiteral("Mentes"));
    Mentes->setToolTip(qtconvert::text(keno::text::overviewSaveButtonTip));
    connect(Mentes, &QPushButton::clicked, this, &osszesito::saveTabInView);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Mentes);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);
    resize(900, 480);
}

void osszesito::addTab(OverviewTab *tab, const QString &title)
{
    tabs_.push_back(tab);
    Tabs->addTab(tab, title);
    tab->table()->installEventFilter(this);
    connect(tab, &OverviewTab::rowChosen, this, &osszesito::rowChosen);
    connect(tab, &OverviewTab::rowWanted, this, [this](std::size_t row) {
        for (OverviewTab *other : tabs_)
            if (other->showRow(row)) {
                Tabs->setCurrentWidget(other);
                return;
            }
    });
}

OverviewTab *osszesito::tabInView() const { return tabs_[static_cast<std::size_t>(std::max(0, Tabs->currentIndex()))]; }

void osszesito::saveTabInView()
{
    tabInView()->save();
    focusTable();
}

void osszesito::setChosenNumbers(std::vector<int> numbers) { marked_->setChosen(std::move(numbers)); }

void osszesito::clearTables()
{
    shown_ = false;
    for (OverviewTab *tab : tabs_)
        tab->clearTable();
}

void osszesito::showOverview(const OverviewOfHistory &result, bool keepLines)
{
    rows_ = result.rows;
    gameSize_ = result.overview ? result.overview->gameSize : gameSize_;
    shown_ = result.overview != nullptr;
    for (OverviewTab *tab : tabs_)
        tab->showOverview(result, keepLines);
    focusTable();
}

void osszesito::focusTable()
{
    QTableView *table = tabInView()->table();
    table->setFocus(Qt::OtherFocusReason);
    if (!table->currentIndex().isValid() && table->model()->rowCount() > 0)
        table->setCurrentIndex(table->model()->index(0, 0));
}

void osszesito::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    focusTable();
    // The borders are known once the window is on the screen.
    QMetaObject::invokeMethod(this, &osszesito::keepWithinScreen, Qt::QueuedConnection);
}

void osszesito::keepWithinScreen()
{
    const QScreen *shown = screen();
    if (!shown || !isVisible())
        return;
    const QRect room = shown->availableGeometry();
    const QRect frame = frameGeometry();
    const QSize edges = frame.size() - size();
    const QSize fitted = size().boundedTo(room.size() - edges).expandedTo(minimumSize());
    if (fitted != size())
        resize(fitted);
    const QSize outside = fitted + edges;
    const QPoint at(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - outside.width())),
                    std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outside.height())));
    if (at != frame.topLeft())
        move(at);
}

void osszesito::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window, as it closes a dialog; the tables pass it on. The main window stays.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool osszesito::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Tab and Ctrl+Shift+Tab switch the tabs, though a table takes Tab for itself.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && (key->modifiers() & Qt::ControlModifier)) {
            const int count = Tabs->count();
            const int step = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier) ? count - 1 : 1;
            Tabs->setCurrentIndex((Tabs->currentIndex() + step) % count);
            return true;
        }
        const QString typed = key->text();
        if (typed == QLatin1String("L") || typed == QLatin1String("l")) {
            for (OverviewTab *tab : tabs_)
                if (watched == tab->table()) {
                    tab->save();
                    focusTable();
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}
