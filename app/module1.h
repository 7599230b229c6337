#pragma once
// The saves of the windows' tables and lists, each as the next numbered file of its kind, told in a
// box: a thin face over DataFolder's saves (what is written) and SaveCounter (under which number).

#include "app/savelist.h"

class DataFolder;
class DrawsModel;
class NumbersModel;
class OverviewModel;
class PayoutModel;
class QWidget;
class RowListModel;

class Module1 {
public:
    explicit Module1(const DataFolder &folder) : folder_(folder) {}

    // Writes the rows of the list to the next free list file and says so, or says why not.
    void SaveList(const RowListModel &list, QWidget *parent);

    // Writes the overview table, in the order shown, to the next free osszesito file.
    void SaveOverview(const OverviewModel &table, QWidget *parent);

    // Writes the numbers' table, in the order shown, to the next free szamok file.
    void SaveNumbers(const NumbersModel &table, QWidget *parent);

    // Writes the Nyeremény table, in the order shown, then its lines Összesen and Várható, to the
    // next free nyeremeny file.
    void SavePayout(const PayoutModel &table, QWidget *parent);

    // Writes the Húzások table, in the order shown, to the next free huzasok file.
    void SaveDraws(const DrawsModel &table, QWidget *parent);

    // The folder the saves go to, for the tabs that read a file of it.
    const DataFolder &folder() const { return folder_; }

private:
    const DataFolder &folder_;
    keno::SaveCounter counter_;
};
