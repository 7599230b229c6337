#include "app/overview/paytabledialog.h"

#include "app/datafolder.h"
#include "app/messagebox.h"
#include "textio/report.h"
#include "app/qtconvert.h"
#include "textio/messages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

PaytableDialog::PaytableDialog(const DataFolder &folder, int gameSize, const keno::Paytable &table, QWidget *parent)
    : QDialog(parent), folder_(folder), gameSize_(std::clamp(gameSize, 1, 10))
{
    setObjectName(QStringLiteral("PaytableDialog"));
    setWindowTitle(qtconvert::text(keno::text::paytableDialogTitle) + QStringLiteral(" – ")
                   + QString::number(gameSize_));
    // The lines of the file that break a rule: the figures below are those of the other lines,
    // and OK keeps these as comments.
    const QString bad = DataFolder::paytableBadLinesShown(folder.readPaytable());
    auto *layout = new QVBoxLayout(this);
    if (!bad.isEmpty()) {
        auto *lines = new QLabel(bad, this);
        lines->setObjectName(QStringLiteral("BadLines"));
        lines->setWordWrap(true);
        lines->setTextFormat(Qt::PlainText);
        lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(lines);
    }
    auto *form = new QFormLayout;
    stake_ = new QSpinBox(this);
    stake_->setObjectName(QStringLiteral("Stake"));
    stake_->setRange(1, static_cast<int>(keno::maxStake));
    stake_->setValue(static_cast<int>(std::clamp<std::int64_t>(table.stake, 1, keno::maxStake)));
    form->addRow(qtconvert::text(keno::text::paytableStakeLabel), stake_);
    levels_.assign(static_cast<std::size_t>(gameSize_) + 1, nullptr);
    const keno::Multipliers &m = table.of(gameSize_);
    for (int h = gameSize_; h >= 0; --h) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QStringLiteral("Level%1").arg(h));
        box->setRange(0, static_cast<int>(keno::maxMultiplier));
        box->setValue(static_cast<int>(std::clamp<std::int64_t>(m[static_cast<std::size_t>(h)], 0, keno::maxMultiplier)));
        form->addRow(qtconvert::text(keno::text::paytableLevelLabel(h)), box);
        levels_[static_cast<std::size_t>(h)] = box;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(qtconvert::text(keno::text::overviewCancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Wide enough for the whole title beside the title bar's icon and buttons (about a dozen
    // letters' worth), in the bold a title bar is mostly drawn in.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    setMinimumWidth(std::max(sizeHint().width(),
                             metrics.horizontalAdvance(windowTitle()) + metrics.horizontalAdvance(QString(12, QLatin1Char('M')))));
}

std::int64_t PaytableDialog::stake() const { return stake_->value(); }

keno::Multipliers PaytableDialog::levels() const
{
    keno::Multipliers m{};
    for (std::size_t h = 0; h < levels_.size(); ++h)
        m[h] = levels_[h]->value();
    return m;
}

void PaytableDialog::accept()
{
    // Lines that break a rule stay in the file, as comments: the box says so first.
    const QString kept = DataFolder::paytableBadLinesKept(folder_.readPaytable());
    if (!kept.isEmpty())
        showMessage(this, BoxIcon::Information, kept);
    keno::FileError error;
    if (!folder_.savePaytable(gameSize_, stake(), levels(), error)) {
        showReport(this, keno::saveFailedReport(error));
        return;
    }
    QDialog::accept();
}
