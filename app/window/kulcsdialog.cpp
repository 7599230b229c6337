#include "app/window/kulcsdialog.h"

#include "app/backgroundrun.h"
#include "app/messagebox.h"
#include "app/qtconvert.h"
#include "app/rowmark.h"
#include "textio/messages.h"
#include "textio/numbertext.h"
#include "textio/report.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <new>

keno::kulcs::SearchOptions &KulcsDialog::searchOptions()
{
    static keno::kulcs::SearchOptions options;
    return options;
}

KulcsDialog::KulcsDialog(const DataFolder &folder, int gameSize, QWidget *parent)
    : QDialog(parent), folder_(folder), gameSize_(gameSize), clock_(std::make_unique<QElapsedTimer>()),
      best_(std::make_shared<std::atomic<std::size_t>>(0))
{
    setObjectName(QStringLiteral("Kulcs"));
    setWindowTitle(qtconvert::text(keno::text::kulcsTitle(gameSize)));
    run_ = new BackgroundRun(this);
    ticker_ = new QTimer(this);
    ticker_->setInterval(250);
    connect(ticker_, &QTimer::timeout, this, &KulcsDialog::showProgress);

    auto *numbersLabel = new QLabel(qtconvert::text(keno::text::kulcsNumbersLabel), this);
    numbers_ = new QLineEdit(this);
    numbers_->setObjectName(QStringLiteral("Szamok"));
    numbers_->setMinimumWidth(260);
    numbersLabel->setBuddy(numbers_);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("Darab"));

    // The 80 numbers, a click toggling one; they take no focus, so that Tab goes from the line on.
    auto *gridLayout = new QGridLayout;
    gridLayout->setSpacing(1);
    for (int i = 0; i < 80; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Szam%1").arg(i + 1));
        b->setText(QString::number(i + 1));
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, &KulcsDialog::gridClicked);
        // A chosen number is marked as a drawn one is in the Húzások tab, not only pressed in.
        connect(b, &QToolButton::toggled, b, [b](bool on) {
            QFont font = b->font();
            font.setBold(on);
            b->setFont(font);
            QPalette palette = b->palette();
            palette.setColor(QPalette::Button, on ? markedNumberColour() : QApplication::palette(b).color(QPalette::Button));
            b->setPalette(palette);
        });
        gridLayout->addWidget(b, i / 10, i % 10);
        grid_[static_cast<std::size_t>(i)] = b;
    }
    // All as large as the style needs for the widest number ("80" say) in the font in use, in
    // bold as a chosen one is, at least 26 × 22: a number is never cut, on a large font neither.
    QSize cell(26, 22);
    for (QToolButton *b : grid_) {
        const QFont plain = b->font();
        QFont bold = plain;
        bold.setBold(true);
        b->setFont(bold);
        cell = cell.expandedTo(b->sizeHint());
        b->setFont(plain);
    }
    for (QToolButton *b : grid_)
        b->setFixedSize(cell);

    auto *hitsLabel = new QLabel(qtconvert::text(keno::text::kulcsHitsLabel), this);
    hits_ = new QSpinBox(this);
    hits_->setObjectName(QStringLiteral("Talalat"));
    hits_->setRange(1, 30);
    hits_->setValue(std::max(1, gameSize - 4));
    hitsLabel->setBuddy(hits_);
    auto *drawnLabel = new QLabel(qtconvert::text(keno::text::kulcsDrawnLabel), this);
    drawn_ = new QSpinBox(this);
    drawn_->setObjectName(QStringLiteral("Kihuzva"));
    drawn_->setRange(1, 30);
    drawn_->setValue(std::max(1, gameSize - 4));
    drawnLabel->setBuddy(drawn_);
    full_ = new QCheckBox(qtconvert::text(keno::text::kulcsFull), this);
    full_->setObjectName(QStringLiteral("TeljesKulcs"));

    guarantee_ = new QLabel(this);
    guarantee_->setObjectName(QStringLiteral("Garancia"));
    guarantee_->setWordWrap(true);
    chance_ = new QLabel(this);
    chance_->setObjectName(QStringLiteral("Esely"));
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("Eredmeny"));
    result_->setWordWrap(true);

    make_ = new QPushButton(qtconvert::text(keno::text::kulcsMake), this);
    make_->setObjectName(QStringLiteral("Keszit"));
    save_ = new QPushButton(qtconvert::text(keno::text::kulcsSave), this);
    save_->setObjectName(QStringLiteral("Mentes"));
    save_->setEnabled(false);
    cancel_ = new QPushButton(qtconvert::text(keno::text::kulcsCancel), this);
    cancel_->setObjectName(QStringLiteral("Megse"));
    // Enter presses the default button wherever the focus stands, a focused button too.
    for (QPushButton *b : {make_, save_, cancel_})
        b->setAutoDefault(false);
    make_->setDefault(true);
    connect(make_, &QPushButton::clicked, this, &KulcsDialog::make);
    connect(save_, &QPushButton::clicked, this, &KulcsDialog::save);
    connect(cancel_, &QPushButton::clicked, this, &KulcsDialog::reject);

    auto *top = new QGridLayout;
    top->addWidget(numbersLabel, 0, 0);
    top->addWidget(numbers_, 0, 1);
    top->addWidget(count_, 1, 1);
    top->addLayout(gridLayout, 0, 2, 3, 1);
    auto *guaranteeRow = new QHBoxLayout;
    guaranteeRow->addWidget(hitsLabel);
    guaranteeRow->addWidget(hits_);
    guaranteeRow->addWidget(drawnLabel);
    guaranteeRow->addWidget(drawn_);
    guaranteeRow->addStretch();
    auto *left = new QVBoxLayout;
    left->addLayout(guaranteeRow);
    left->addWidget(full_);
    left->addWidget(guarantee_);
    left->addWidget(chance_);
    left->addStretch();
    top->addLayout(left, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(result_, 1);
    buttons->addWidget(make_);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    auto *whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addLayout(buttons);

    setTabOrder(numbers_, hits_);
    setTabOrder(hits_, drawn_);
    setTabOrder(drawn_, full_);
    setTabOrder(full_, make_);
    setTabOrder(make_, save_);
    setTabOrder(save_, cancel_);

    connect(numbers_, &QLineEdit::textChanged, this, &KulcsDialog::numbersEdited);
    connect(hits_, &QSpinBox::valueChanged, this, &KulcsDialog::inputsChanged);
    connect(drawn_, &QSpinBox::valueChanged, this, &KulcsDialog::inputsChanged);
    connect(full_, &QCheckBox::toggled, this, [this](bool on) {
        hits_->setEnabled(!on);
        drawn_->setEnabled(!on);
        inputsChanged();
    });
    inputsChanged();
    numbers_->setFocus();
}

KulcsDialog::~KulcsDialog()
{
    // A search still going is dropped (Mégse, or the window closed): the run stops and waits for it.
    delete run_;
}

void KulcsDialog::numbersEdited()
{
    if (!mirroring_) {
        mirroring_ = true;
        const auto parsed = DataFolder::kulcsNumbers(qtconvert::utf8(numbers_->text()));
        std::array<bool, 81> on{};
        for (int n : parsed.numbers)
            on[static_cast<std::size_t>(n)] = true;
        for (int i = 0; i < 80; ++i)
            grid_[static_cast<std::size_t>(i)]->setChecked(on[static_cast<std::size_t>(i + 1)]);
        mirroring_ = false;
    }
    inputsChanged();
}

void KulcsDialog::gridClicked()
{
    QStringList chosen;
    for (int i = 0; i < 80; ++i)
        if (grid_[static_cast<std::size_t>(i)]->isChecked())
            chosen << QString::number(i + 1);
    mirroring_ = true;
    numbers_->setText(chosen.join(QLatin1Char(' ')));
    mirroring_ = false;
    inputsChanged();
}

void KulcsDialog::inputsChanged()
{
    const auto parsed = DataFolder::kulcsNumbers(qtconvert::utf8(numbers_->text()));
    const int n = static_cast<int>(parsed.numbers.size());
    count_->setText(qtconvert::text(keno::text::kulcsCount(parsed.numbers.size())));
    const bool full = full_->isChecked();
    const int t = full ? gameSize_ : hits_->value(), p = full ? gameSize_ : drawn_->value();
    guarantee_->setText(qtconvert::text(keno::text::kulcsGuarantee(t, p)));
    const std::uint64_t odds = DataFolder::kulcsOdds(std::max(n, p), p);
    chance_->setText(qtconvert::text(odds ? keno::text::kulcsChance(keno::groupedDecimal(odds)) : std::string(keno::text::kulcsNever)));
    const keno::kulcs::Guarantee g = full ? keno::kulcs::Guarantee{gameSize_, gameSize_} : keno::kulcs::Guarantee{t, p};
    const bool same = parsed.fault == keno::kulcs::ParsedNumbers::Fault::None && parsed.numbers == keyNumbers_
                   && full == fullAsked_ && g.t == guaranteeAsked_.t && g.p == guaranteeAsked_.p;
    if (!searching_ && !key_.empty() && !same) {
        // The key shown was made for what the controls said before.
        key_.clear();
        result_->clear();
        save_->setEnabled(false);
        make_->setDefault(true);
    }
}

bool KulcsDialog::readRequest()
{
    using Fault = keno::kulcs::ParsedNumbers::Fault;
    using Limit = keno::kulcs::Limit;
    const auto parsed = DataFolder::kulcsNumbers(qtconvert::utf8(numbers_->text()));
    std::string problem;
    switch (parsed.fault) {
    case Fault::NotANumber: problem = keno::text::kulcsNotANumber(parsed.item); break;
    case Fault::OutOfRange: problem = keno::text::kulcsOutOfRange(parsed.item); break;
    case Fault::Twice: problem = keno::text::kulcsTwice(parsed.number); break;
    case Fault::None: break;
    }
    const bool full = full_->isChecked();
    const keno::kulcs::Guarantee g = full ? keno::kulcs::Guarantee{gameSize_, gameSize_}
                                          : keno::kulcs::Guarantee{hits_->value(), drawn_->value()};
    const int n = static_cast<int>(parsed.numbers.size());
    if (problem.empty()) {
        switch (DataFolder::kulcsLimit(n, gameSize_, g, full)) {
        case Limit::None: break;
        case Limit::TooFewNumbers: problem = keno::text::kulcsTooFew(gameSize_, parsed.numbers.size()); break;
        case Limit::TooManyNumbers: problem = keno::text::kulcsTooMany(parsed.numbers.size()); break;
        case Limit::TOutOfRange: problem = keno::text::kulcsTOutOfRange(gameSize_); break;
        case Limit::PBelowT: problem = keno::text::kulcsPBelowT; break;
        case Limit::POverN: problem = keno::text::kulcsPOverN(parsed.numbers.size()); break;
        case Limit::TooManySubsets:
            problem = keno::text::kulcsTooManySubsets(parsed.numbers.size(), g.p,
                                                      keno::groupedDecimal(DataFolder::kulcsSubsets(n, g.p)));
            break;
        case Limit::FullTooLarge:
            problem = keno::text::kulcsFullTooLarge(keno::groupedDecimal(DataFolder::kulcsSubsets(n, gameSize_)));
            break;
        case Limit::SearchTooLarge:
            problem = keno::text::kulcsSearchTooLarge(keno::groupedDecimal(DataFolder::kulcsBound(n, gameSize_, g, false)));
            break;
        }
    }
    if (!problem.empty()) {
        showMessage(this, BoxIcon::Error, qtconvert::text(problem));
        numbers_->setFocus();
        return false;
    }
    request_ = parsed.numbers;
    guaranteeAsked_ = g;
    fullAsked_ = full;
    bound_ = DataFolder::kulcsBound(n, gameSize_, g, full);
    return true;
}

void KulcsDialog::make()
{
    if (searching_) {
        // Kész: the search stops, keeping the best key it has proven.
        run_->cancel();
        return;
    }
    if (!readRequest())
        return;
    key_.clear();
    best_->store(0);
    setSearching(true);
    clock_->start();
    showProgress();
    // The progress line reads the best count the search puts into best_, which the work holds on to.
    keno::kulcs::SearchOptions options = searchOptions();
    options.best = best_.get();
    auto work = DataFolder::kulcsWork(static_cast<int>(request_.size()), gameSize_, guaranteeAsked_, fullAsked_, options);
    run_->start(
        [work = std::move(work), best = best_](keno::Progress &progress) {
            try {
                return work(progress);
            } catch (const std::bad_alloc &) {
                // Told here, so that the dialog leaves its search.
                keno::kulcs::SearchResult none;
                none.noMemory = true;
                return none;
            }
        },
                [this](keno::kulcs::SearchResult result) { searchEnded(std::move(result)); });
}

void KulcsDialog::setSearching(bool on)
{
    searching_ = on;
    make_->setText(qtconvert::text(on ? keno::text::kulcsStop : keno::text::kulcsMake));
    for (QWidget *w : {static_cast<QWidget *>(numbers_), static_cast<QWidget *>(full_)})
        w->setEnabled(!on);
    hits_->setEnabled(!on && !full_->isChecked());
    drawn_->setEnabled(!on && !full_->isChecked());
    for (QToolButton *b : grid_)
        b->setEnabled(!on);
    if (on) {
        save_->setEnabled(false);
        make_->setDefault(true);
        ticker_->start();
    } else {
        ticker_->stop();
    }
}

void KulcsDialog::showProgress()
{
    const std::size_t best = best_->load();
    result_->setText(qtconvert::text(keno::text::kulcsSearching(best ? keno::groupedDecimal(best) : std::string(),
                                                                keno::groupedDecimal(bound_), clock_->elapsed() / 1000)));
}

void KulcsDialog::searchEnded(keno::kulcs::SearchResult result)
{
    setSearching(false);
    if (result.noMemory) {
        result_->clear();
        showMessage(this, BoxIcon::Error, qtconvert::text(keno::text::runNoMemory));
        return;
    }
    if (result.rows.empty()) {
        result_->setText(qtconvert::text(result.tooLarge ? keno::text::kulcsGaveUp : keno::text::kulcsNone));
        return;
    }
    if (!result.proof.proven) {
        // A fault of the search: the key is never offered.
        result_->clear();
        showMessage(this, BoxIcon::Error,
                    qtconvert::text(keno::text::kulcsNotProven(DataFolder::kulcsSubsetText(request_, result.proof.uncovered))));
        return;
    }
    key_ = std::move(result.rows);
    keyNumbers_ = request_;
    result_->setText(qtconvert::text(keno::text::kulcsResult(keno::groupedDecimal(key_.size()), keno::groupedDecimal(result.bound))));
    save_->setEnabled(true);
    save_->setDefault(true);
}

void KulcsDialog::save()
{
    if (key_.empty() || searching_)
        return;
    const std::filesystem::path target = folder_.kulcsFile(gameSize_);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
        QMessageBox box(QMessageBox::Question, QString::fromUtf8(keno::ProgramTag),
                        qtconvert::text(keno::text::kulcsReplace(keno::fileNameText(target),
                                                                 keno::fileNameText(folder_.kulcsBackup(gameSize_)))),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.button(QMessageBox::Yes)->setText(qtconvert::text(keno::text::yesButton));
        box.button(QMessageBox::No)->setText(qtconvert::text(keno::text::noButton));
        box.setDefaultButton(QMessageBox::Yes);
        box.exec();
        if (box.clickedButton() != box.button(QMessageBox::Yes))
            return; // Nem, or the box closed: everything stays
    }
    const keno::kulcs::KeySave saved = folder_.saveKulcs(gameSize_, keyNumbers_, key_);
    if (!saved.ok) {
        showMessage(this, BoxIcon::Error,
                    qtconvert::text(keno::text::kulcsSaveFailed(keno::shownPath(saved.path), saved.reason)));
        return;
    }
    accept();
}
