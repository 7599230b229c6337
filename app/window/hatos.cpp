#include "app/window/hatos.h"

#include "app/messagebox.h"
#include "app/overview/osszesito.h"
#include "analysis/updatereport.h"
#include "app/backgroundrun.h"
#include "app/download.h"
#include "app/qtconvert.h"
#include "app/window/kulcsdialog.h"
#include "app/window/rowlistmodel.h"
#include "app/window/rowlistview.h"
#include "app/settings.h"
#include "textio/messages.h"
#include "textio/numbertext.h"
#include "textio/report.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QDateTime>
#include <QStandardPaths>
#include <QFocusFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolTip>

#include <algorithm>

namespace {

// Window geometry is kept in twips, as the form was laid out; 15 twips make one pixel at 96 DPI.
QRect fromTwips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

const QColor formGrey(224, 224, 224);

const QString updateFolderKey = QStringLiteral("frissites/mappa");
// Letöltés: the address and the extra trusted certificates, which the player may set; the
// validators of the last download of that address and its time, which the program keeps.
const QString downloadAddressKey = QStringLiteral("letoltes/cim");
const QString downloadCertificatesKey = QStringLiteral("letoltes/tanusitvany");
const QString downloadEtagKey = QStringLiteral("letoltes/etag");
const QString downloadLastModifiedKey = QStringLiteral("letoltes/modositva");
const QString downloadValidatedKey = QStringLiteral("letoltes/etag_cim");
const QString downloadTimeKey = QStringLiteral("letoltes/utolso");
// KENO.OLD as that download left it: a history changed since (an older one put back) is not
// asked about with the validators, so that a 304 never hides draws it lacks.
const QString downloadHistoryKey = QStringLiteral("letoltes/kenoold");

// Which KENO.OLD is there now: its size and its time of change.
QString historyStamp(const std::filesystem::path &history)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(history, ec);
    if (ec)
        return QStringLiteral("-");
    const auto changed = std::filesystem::last_write_time(history, ec);
    return QStringLiteral("%1 %2").arg(size).arg(static_cast<long long>(changed.time_since_epoch().count()));
}

// Shows the busy pointer until the returned guard goes, however the handler ends.
[[nodiscard]] auto busyCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

} // namespace

static void initResources() { Q_INIT_RESOURCE(app); }

hatos::hatos(const QString &appFolder, QWidget *parent)
    : QWidget(parent), dataFolder_(appFolder), module1_(dataFolder_)
{
    initResources();
    dataFolder_.removeStaleTemporaries();
    dataFolder_.copySampleWhereNoData();
    overviewRun_ = new BackgroundRun(this);
    updateRun_ = new BackgroundRun(this);
    download_ = new Download(this);
    connect(download_, &Download::finished, this, &hatos::downloadEnded);
    connect(download_, &Download::received, this, [this](std::int64_t bytes) {
        if (downloadDialog_)
            downloadDialog_->setLabelText(qtconvert::text(keno::text::downloadWorking(static_cast<unsigned long long>(bytes))));
    });
    connect(this, &hatos::historyChanged, this, &hatos::showChangedHistory);
    setObjectName(QStringLiteral("hatos"));
    setWindowTitle(qtconvert::text(keno::text::windowCaption));
    setWindowIcon(QIcon(QStringLiteral(":/keno-eletut.xpm")));

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, formGrey);
    setPalette(pal);
    setAutoFillBackground(true);

    List1Rows = new RowListModel(this);
    List1Rows->setGameSize(10);
    List4Rows = new RowListModel(this);
    List1 = createList(List1Rows, "List1", 225, 3690);
    List4 = createList(List4Rows, "List4", 4155, 1920);
    List4->setToolTip(qtconvert::text(keno::text::resultListTip));
    connect(static_cast<RowListView *>(List4), &RowListView::characterTyped, this, &hatos::List4_KeyPress);
    List4->installEventFilter(this);
    // The save of L, where a mouse user finds it.
    auto *saveAction = new QAction(qtconvert::text(keno::text::resultListSave), List4);
    saveAction->setObjectName(QStringLiteral("List4Save"));
    connect(saveAction, &QAction::triggered, this, [this] { List4_KeyPress('L'); });
    List4->addAction(saveAction);
    List4->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The save answers only in List4, so the list with the keys must be plain to see.
    focusFrame_ = new QFocusFrame(this);
    List1->installEventFilter(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(fromTwips(6690, 165, 990, 255));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setPalette(pal);
    Label1->setToolTip(label1Tip(false));

    createOption1();

    Command3D2 = createButton(keno::text::loadButton, "Command3D2", 1395);
    SSCommand1 = createButton(keno::text::scanButton, "SSCommand1", 1935);
    Command3D6 = createButton(keno::text::overviewButton, "Command3D6", 2475);
    // Kulcs… in the free place between Összesítő and Kilép, centred about (476, 204), and between
    // them in the Tab order.
    Command3D8 = createButton(keno::text::kulcsButton, "Command3D8", 2880);
    Command3D5 = createButton(keno::text::exitButton, "Command3D5", 3300);
    Command3D7 = createButton(keno::text::updateButton, "Command3D7", 540);
    Command3D6->setToolTip(qtconvert::text(keno::text::overviewButtonTip));
    Command3D7->setToolTip(qtconvert::text(keno::text::updateButtonTip));
    Command3D8->setToolTip(qtconvert::text(keno::text::kulcsButtonTip));
    connect(Command3D2, &QPushButton::clicked, this, &hatos::Command3D2_Click);
    connect(SSCommand1, &QPushButton::clicked, this, &hatos::SSCommand1_Click);
    connect(Command3D6, &QPushButton::clicked, this, &hatos::Command3D6_Click);
    connect(Command3D5, &QPushButton::clicked, this, &hatos::Command3D5_Click);
    connect(Command3D7, &QPushButton::clicked, this, &hatos::Command3D7_Click);
    connect(Command3D8, &QPushButton::clicked, this, &hatos::Command3D8_Click);
    // A .csv dropped onto the window does what Frissítés does with it.
    setAcceptDrops(true);
    // The Számok tab shows the numbers of the row chosen here.
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this, &hatos::chosenRowChanged);
    // Enter or a double-click on a combination scans it, as "Életút" does.
    connect(List1, &QAbstractItemView::activated, this, &hatos::SSCommand1_Click);

    const QRect client = fromTwips(735, 1485, 8175, 3840);
    setGeometry(client);
    setFixedSize(client.size());
}

void hatos::setSampleFolder(const QString &sample) { dataFolder_.setSampleFolder(qtconvert::toPath(sample)); }

hatos::~hatos()
{
    // A computation still running is told to stop, and ends within a few milliseconds; an update
    // is stopped before it replaces any file.
    delete overviewRun_;
    delete updateRun_;
}

QAbstractItemView *hatos::createList(RowListModel *rows, const char *name, int left, int width)
{
    auto *list = new RowListView(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(fromTwips(left, 135, width, 3570));
    list->setModel(rows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

void hatos::createOption1()
{
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    const char *captions[3] = {keno::text::option10, keno::text::option9, keno::text::option8};
    const int lefts[3] = {6210, 6885, 7560};
    QPalette optionPalette = palette();
    optionPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    optionPalette.setColor(QPalette::ButtonText, QColor(0, 0, 255));
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(captions[i]), this);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setGeometry(fromTwips(lefts[i], 1020, 555, 255));
        option->setPalette(optionPalette);
        // The style paints a button face of its own behind an option button that fills its
        // background; left unfilled, the form's grey shows through as on the original form.
        option->setAutoFillBackground(false);
        // The rows in List1 are marked as the chosen game size reads them.
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                List1Rows->setGameSize(gameSize());
        });
        group->addButton(option, i);
        Option1[static_cast<std::size_t>(i)] = option;
    }
    Option1[0]->setChecked(true);
}

QPushButton *hatos::createButton(const char *caption, const char *name, int top)
{
    auto *button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(fromTwips(6360, top, 1575, 360));
    return button;
}

int hatos::gameSize() const
{
    if (Option1[2]->isChecked())
        return 8;
    if (Option1[1]->isChecked())
        return 9;
    return 10;
}

void hatos::Command3D2_Click()
{
    List1Rows->clear();
    List4Rows->clear();
    scannedRow_.clear();
    loadedKeyFile_ = keno::fileNameText(dataFolder_.keyFile(gameSize()));

    keno::RowBuffer rows;
    keno::FileError error;
    bool ok;
    {
        const auto busy = busyCursor();
        ok = dataFolder_.loadKeyFile(gameSize(), rows, error);
        List1Rows->setRows(std::move(rows));
    }
    List1->setToolTip(qtconvert::text(keno::NumberText(static_cast<std::int64_t>(List1Rows->rows().size()))));
    List1->scrollToTop();
    if (!ok)
        showReport(this, keno::unreadableReport(error));
}

void hatos::SSCommand1_Click()
{
    const QModelIndexList selected = List1->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        showMessage(this, BoxIcon::Error, qtconvert::text(keno::text::noSelection));
        return;
    }
    // The row's own bytes, so the scan reads exactly what the file holds.
    scanRow(std::string(List1Rows->rowBytes(selected.first().row())));
}

void hatos::scanRow(const std::string &keyRow)
{
    const int size = gameSize();

    List4Rows->clear();
    scannedRow_.clear();
    Label1->clear();
    Label1->repaint();

    keno::ScanResult result;
    keno::FileError error;
    bool ok;
    {
        const auto busy = busyCursor();
        ok = dataFolder_.scanHistory(keyRow, size, DrawNumber, result, error);
        if (ok) {
            DrawNumber = result.drawNumber;
            List4Rows->setRows(std::move(result.rows));
            scannedRow_ = keyRow;
        }
    }
    showDrawNumber();
    if (!ok)
        showReport(this, keno::unreadableReport(error));
}

void hatos::showDrawNumber()
{
    QString text = qtconvert::text(keno::plainDecimal(DrawNumber));
    QString tip;
    // Label1 keeps its place on the form; with the mark it grows about its own middle, as far
    // as the form allows.
    QRect place = fromTwips(6690, 165, 990, 255);
    if (dataFolder_.historyIsSample()) {
        text += qtconvert::text(keno::text::sampleMark);
        tip = qtconvert::text(keno::text::sampleTip(keno::shownPath(dataFolder_.folderPath())));
        const int wanted = Label1->fontMetrics().horizontalAdvance(text) + 8;
        const int half = std::min(std::max(wanted, place.width()) / 2, std::min(place.center().x() - List4->geometry().right() - 4,
                                                                                 width() - place.center().x() - 2));
        place = QRect(place.center().x() - half, place.top(), 2 * half, place.height());
    }
    Label1->setGeometry(place);
    Label1->setText(text);
    Label1->setToolTip(label1Tip(!tip.isEmpty()));
}

QString hatos::label1Tip(bool sample) const
{
    QString tip;
    if (sample)
        tip = qtconvert::text(keno::text::sampleTip(qtconvert::utf8(QDir::toNativeSeparators(dataFolder_.folder()))));
    const QDateTime last = QDateTime::fromString(programSettings().value(downloadTimeKey).toString(), Qt::ISODate);
    if (last.isValid()) {
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip += qtconvert::text(keno::text::lastDownload(qtconvert::utf8(last.toLocalTime().toString(QStringLiteral("yyyy.MM.dd. HH:mm")))));
    }
    return tip;
}

void hatos::List4_KeyPress(int KeyAscii)
{
    if (KeyAscii == 'L' || KeyAscii == 'l')
        module1_.SaveList(*List4Rows, this);
}

void hatos::Command3D6_Click()
{
    if (List1Rows->rows().empty()) {
        showMessage(this, BoxIcon::Error, qtconvert::text(keno::text::noRowsLoaded));
        return;
    }
    if (overviewRun_->running())
        return;
    startOverview(List1Rows->sharedRows(), gameSize(), false);
}

void hatos::startOverview(std::shared_ptr<const keno::RowBuffer> rows, int size, bool keepLines)
{
    // The table shown so far goes now, so that the old and the new one are never both held.
    if (overview_)
        overview_->clearTables();

    const std::size_t total = rows->size();
    auto work = dataFolder_.overviewWork(std::move(rows), size, DrawNumber);
    if (!work) {
        showMessage(this, BoxIcon::Error, qtconvert::text(keno::text::overviewNoMemory));
        return;
    }
    Command3D6->setEnabled(false);
    // The work runs on a thread of its own; the window goes on answering, with a dialog of its
    // progress and "Mégse" once the run looks like taking longer than half a second.
    overviewRun_->start(std::move(*work),
                        [this, keepLines](OverviewOfHistory result) { overviewEnded(std::move(result), keepLines); },
                        RunDialog{qtconvert::text(keno::text::overviewWorking), qtconvert::text(keno::text::overviewCancel), total});
}

void hatos::overviewEnded(OverviewOfHistory result, bool keepLines)
{
    Command3D6->setEnabled(true);
    switch (result.failure) {
    case keno::Failure::None:
        break;
    case keno::Failure::NoMemory:
        showMessage(this, BoxIcon::Error, qtconvert::text(keno::text::overviewNoMemory));
        return;
    case keno::Failure::Cancelled:
        return; // Mégse: no overview, no word
    case keno::Failure::Unreadable:
    case keno::Failure::TooLarge:
        showReport(this, keno::unreadableReport(result.error));
        return;
    }
    if (!overview_) {
        overview_ = new osszesito(module1_, this);
        connect(overview_, &osszesito::rowChosen, this, &hatos::showRowOfOverview);
    }
    if (!keepLines)
        overview_->setWindowTitle(qtconvert::text(keno::text::overviewTitle(loadedKeyFile_)));
    overview_->showOverview(result, keepLines);
    chosenRowChanged();
    if (keepLines)
        return; // recomputed in its open window, which stays where it is among the windows
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
}

void hatos::Command3D7_Click()
{
    if (updateRun_->running() || download_->running())
        return;
    // From the operator's website (the default) or from a file picked as before.
    QMessageBox ask(QMessageBox::Question, QString::fromUtf8(keno::ProgramTag),
                    qtconvert::text(keno::text::updateSourceQuestion), QMessageBox::NoButton, this);
    ask.setObjectName(QStringLiteral("HonnanFrissitsen"));
    QPushButton *fetch = ask.addButton(qtconvert::text(keno::text::updateSourceDownload), QMessageBox::ActionRole);
    fetch->setObjectName(QStringLiteral("Letoltes"));
    QPushButton *pick = ask.addButton(qtconvert::text(keno::text::updateSourceFile), QMessageBox::ActionRole);
    pick->setObjectName(QStringLiteral("FileValasztasa"));
    QPushButton *cancel = ask.addButton(qtconvert::text(keno::text::updateSourceCancel), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Megse"));
    ask.setDefaultButton(fetch);
    ask.setEscapeButton(cancel);
    ask.exec();
    if (ask.clickedButton() == fetch) {
        startDownload();
        return;
    }
    if (ask.clickedButton() != pick)
        return;
    // The folder of the last update, else the downloads folder, else home; always a folder that
    // is there, so that the dialog types no name of its own into its name box.
    QString start = programSettings().value(updateFolderKey).toString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString chosen = QFileDialog::getOpenFileName(this, qtconvert::text(keno::text::updateDialogTitle), start,
                                                        qtconvert::text(keno::text::updateDialogFilter));
    if (!chosen.isEmpty())
        startUpdate(chosen);
}

void hatos::Command3D8_Click()
{
    // The key is made for the game size chosen; once saved, List1 shows it as after Betölt.
    KulcsDialog dialog(dataFolder_, gameSize(), this);
    if (dialog.exec() == QDialog::Accepted)
        Command3D2_Click();
}

// With rows in List1, an update also tells what they did in the new draws.
std::shared_ptr<const keno::RowBuffer> hatos::listRows() const
{
    return List1Rows->rows().empty() ? nullptr : List1Rows->sharedRows();
}

void hatos::startUpdate(const QString &operatorFile)
{
    // One update at a time: a file dropped while a download runs is not taken either.
    if (updateRun_->running() || download_->running())
        return;
    programSettings().setValue(updateFolderKey, QFileInfo(operatorFile).absolutePath());
    runUpdate(dataFolder_.updateWork(operatorFile, listRows(), gameSize()), false);
}

void hatos::runUpdate(std::function<keno::UpdateResult(keno::Progress &)> work, bool downloaded)
{
    Command3D7->setEnabled(false);
    if (!downloaded)
        updateSource_.clear();
    updateRun_->start(std::move(work), [this, downloaded](const keno::UpdateResult &r) {
        using Outcome = keno::UpdateResult::Outcome;
        if (downloaded && (r.outcome == Outcome::Written || r.outcome == Outcome::NothingNew)) {
            // The history holds what the address gave: its validators are asked about next time.
            QSettings settings = programSettings();
            settings.setValue(downloadEtagKey, downloadEtag_);
            settings.setValue(downloadLastModifiedKey, downloadLastModified_);
            settings.setValue(downloadValidatedKey, updateSource_);
            settings.setValue(downloadTimeKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
            settings.setValue(downloadHistoryKey, historyStamp(dataFolder_.dataFile(keno::historyFileName)));
            Label1->setToolTip(label1Tip(dataFolder_.historyIsSample() && !Label1->text().isEmpty()));
        }
        updateEnded(r);
    }, RunDialog{qtconvert::text(keno::text::updateWorking), qtconvert::text(keno::text::overviewCancel), 0});
}

void hatos::startDownload()
{
    QSettings settings = programSettings();
    if (!settings.contains(downloadAddressKey)) // written out, so that the player finds it to change
        settings.setValue(downloadAddressKey, QString::fromUtf8(keno::text::downloadDefaultAddress));
    DownloadRequest request;
    updateSource_ = settings.value(downloadAddressKey).toString().trimmed();
    request.address = QUrl(updateSource_, QUrl::StrictMode);
    request.certificates = settings.value(downloadCertificatesKey).toString();
    if (settings.value(downloadValidatedKey).toString() == updateSource_
        && settings.value(downloadHistoryKey).toString() == historyStamp(dataFolder_.dataFile(keno::historyFileName))) {
        request.etag = settings.value(downloadEtagKey).toString();
        request.lastModified = settings.value(downloadLastModifiedKey).toString();
    }
    request.timeoutMs = downloadTimeoutMs_;
    Command3D7->setEnabled(false);
    downloadDialog_ = new QProgressDialog(qtconvert::text(keno::text::downloadWorking(0)),
                                          qtconvert::text(keno::text::overviewCancel), 0, 0, this);
    downloadDialog_->setObjectName(QStringLiteral("LetoltesFolyik"));
    downloadDialog_->setWindowTitle(QString::fromUtf8(keno::ProgramTag));
    downloadDialog_->setWindowModality(Qt::WindowModal);
    downloadDialog_->setAutoClose(false);
    downloadDialog_->setAutoReset(false);
    downloadDialog_->setMinimumDuration(0);
    // Mégse stops the download at once; nothing has been written.
    connect(downloadDialog_, &QProgressDialog::canceled, download_, &Download::cancel);
    downloadDialog_->show();
    download_->start(request);
}

namespace {

// The last line of a failed download's box; a step about the settings names their file.
std::string downloadStep(DownloadResult::Step step)
{
    const std::string settingsFile = keno::shownPath(qtconvert::toPath(programSettings().fileName()));
    switch (step) {
    case DownloadResult::Step::Address: return keno::text::downloadAddressStep(settingsFile);
    case DownloadResult::Step::Certificate: return keno::text::downloadCertificateStep(settingsFile);
    case DownloadResult::Step::Program: return keno::text::downloadProgramStep();
    case DownloadResult::Step::Network: break;
    }
    return keno::text::downloadNetworkStep();
}

} // namespace

void hatos::downloadEnded(const DownloadResult &result)
{
    if (downloadDialog_) {
        downloadDialog_->hide();
        downloadDialog_->deleteLater();
        downloadDialog_ = nullptr;
    }
    using Outcome = DownloadResult::Outcome;
    switch (result.outcome) {
    case Outcome::Cancelled:
        Command3D7->setEnabled(true);
        return; // Mégse: nothing written, no word
    case Outcome::Failed:
        Command3D7->setEnabled(true);
        showMessage(this, BoxIcon::Error,
                    qtconvert::text(keno::text::downloadFailed(qtconvert::utf8(updateSource_), qtconvert::utf8(result.reason),
                                                               downloadStep(result.step))));
        return;
    case Outcome::NotModified: {
        Command3D7->setEnabled(true);
        programSettings().setValue(downloadTimeKey, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        Label1->setToolTip(label1Tip(dataFolder_.historyIsSample() && !Label1->text().isEmpty()));
        showMessage(this, BoxIcon::Information, qtconvert::text(keno::text::downloadNotModified));
        return;
    }
    case Outcome::Received:
        break;
    }
    downloadEtag_ = result.etag;
    downloadLastModified_ = result.lastModified;
    runUpdate(dataFolder_.updateWork(result.body, updateSource_, listRows(), gameSize()), true);
}

std::string hatos::shownSource(const std::filesystem::path &path) const
{
    if (!updateSource_.isEmpty() && path == qtconvert::toPath(updateSource_))
        return qtconvert::utf8(updateSource_);
    return keno::shownPath(path);
}

void hatos::updateEnded(const keno::UpdateResult &r)
{
    Command3D7->setEnabled(true);
    // A new history shows its box once the window shows the history (showChangedHistory).
    if (r.outcome == keno::UpdateResult::Outcome::Written)
        emit historyChanged(r);
    else
        showReport(this, keno::updateReport(r, shownSource(r.path)));
}

void hatos::showChangedHistory(const keno::UpdateResult &update)
{
    // The window shows the new history at once: the last draw number, the track record in view
    // scanned again, and an open overview computed again on it (after the box, so that the box
    // comes first and the overview's progress is not hidden behind it).
    DrawNumber = static_cast<std::int32_t>(std::clamp<long long>(update.lastDraw, INT32_MIN, INT32_MAX));
    showDrawNumber();
    if (!scannedRow_.empty()) {
        const std::string row = scannedRow_;
        scanRow(row);
    }
    showReport(this, keno::updateReport(update));
    if (overview_ && overview_->isVisible() && !overviewRun_->running() && overview_->showsOverview())
        startOverview(overview_->rows(), overview_->gameSize(), true);
}

namespace {

// The local .csv file a drag brings, if it brings exactly one.
QString droppedCsv(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().first();
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? path : QString();
}

} // namespace

void hatos::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedCsv(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void hatos::dropEvent(QDropEvent *event)
{
    const QString path = droppedCsv(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    startUpdate(path);
}

void hatos::chosenRowChanged()
{
    if (!overview_)
        return;
    const QModelIndex current = List1->currentIndex();
    overview_->setChosenNumbers(current.isValid()
                                    ? DataFolder::numbersOfRow(List1Rows->rowBytes(current.row()), gameSize())
                                    : std::vector<int>{});
}

void hatos::showRowOfOverview(std::size_t row)
{
    const keno::RowBuffer &shown = *overview_->rows();
    const keno::RowBuffer &listed = List1Rows->rows();
    std::size_t at = row;
    if (&shown != &listed) {
        // List1 was loaded again since: the same row text, if it is there.
        const std::string_view bytes = shown.row(row);
        std::size_t lo = 0, hi = listed.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (listed.row(mid) < bytes)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == listed.size() || listed.row(lo) != bytes) {
            showMessage(overview_, BoxIcon::Error, qtconvert::text(keno::text::rowNotListed));
            overview_->focusTable();
            return;
        }
        at = lo;
    }
    const QModelIndex index = List1Rows->index(static_cast<int>(at), 0);
    List1->setCurrentIndex(index);
    List1->scrollTo(index);
    SSCommand1_Click();
    // The track record is shown in front of the overview.
    raise();
    activateWindow();
}

void hatos::Command3D5_Click()
{
    if (overview_)
        overview_->hide();
    hide();
    QCoreApplication::exit(0);
}

void hatos::closeEvent(QCloseEvent *event)
{
    // The title bar's close ends the program, an open overview window or not.
    event->accept();
    Command3D5_Click();
}

bool hatos::event(QEvent *event)
{
    // The window's tooltip (the data folder in use) belongs to its background and to Label1; a
    // control without a tooltip of its own shows none rather than the folder's.
    if (event->type() == QEvent::ToolTip) {
        QWidget *under = childAt(static_cast<QHelpEvent *>(event)->pos());
        if (under && under != Label1) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
    }
    return QWidget::event(event);
}

bool hatos::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == List1 || watched == List4) && event->type() == QEvent::FocusIn)
        focusFrame_->setWidget(static_cast<QWidget *>(watched));
    else if ((watched == List1 || watched == List4) && event->type() == QEvent::FocusOut)
        focusFrame_->setWidget(nullptr);
    return QWidget::eventFilter(watched, event);
}
