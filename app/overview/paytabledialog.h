#pragma once
// "Nyereménytábla…": the stake and a multiplier for each hit level of one game size, prefilled from
// the paytable; OK writes nyeremeny.txt through DataFolder (the other game sizes and the comments
// of the file kept) and closes the dialog only once the file is written; a failure is told in a
// box and the dialog stays open.

#include "analysis/paytable.h"

#include <QDialog>

#include <vector>

class DataFolder;
class QSpinBox;

class PaytableDialog : public QDialog {
    Q_OBJECT
public:
    PaytableDialog(const DataFolder &folder, int gameSize, const keno::Paytable &table, QWidget *parent = nullptr);

    std::int64_t stake() const;
    keno::Multipliers levels() const;
    // The spin box of the stake ("Stake") and of h hits ("Level<h>"), for tests.
    QSpinBox *stakeBox() const { return stake_; }
    QSpinBox *levelBox(int hits) const { return levels_[static_cast<std::size_t>(hits)]; }

    void accept() override;

private:
    const DataFolder &folder_;
    int gameSize_;
    QSpinBox *stake_;
    std::vector<QSpinBox *> levels_; // by hits 0..K
};
